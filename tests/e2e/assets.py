"""The game's pictures and sounds by what they are, as the data generator lists them."""

import subprocess


def asset_files(datagen):
    """{what it is: file name} for every picture and sound of the game, from
    `zuvo_datagen --list`."""
    listing = subprocess.run([datagen, "--list"], check=True, capture_output=True, text=True,
                             timeout=60).stdout
    files = {}
    for line in listing.splitlines():
        _kind, _number, name, what = line.split("\t")
        files[what] = name
    return files
