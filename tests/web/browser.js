// Starts the system Chromium headless, with a profile folder kept between starts (for the
// stored records), for the page's tests and benchmark; `device` adds a phone's emulation.
// Or without a profile, for contexts made by the caller.
'use strict';

const flags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'];

function browserLaunch(chromium, profile, viewport, device = {}) {
  return chromium.launchPersistentContext(profile, {
    executablePath: process.env.ZUVO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: flags,
    viewport,
    ...device,
  });
}

// The browser alone, for contexts of their own (a screen size, touch or not, each).
function browserStart(chromium) {
  return chromium.launch({
    executablePath: process.env.ZUVO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: flags,
  });
}

module.exports = { browserLaunch, browserStart };
