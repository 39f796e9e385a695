// The web backend's calls into its JavaScript half (web_canvas.js, web_audio.js,
// web_records.js).
#pragma once
#include <cstdint>

extern "C" {
// Puts `width` x `height` RGBA pixels into the canvas; they are read during the call only.
void zuvo_web_canvas_show(const std::uint32_t* rgba, int width, int height);
// Yields to the browser until its next animation frame; that frame's time in milliseconds
// (the clock of emscripten_get_now). Asyncify unwinds and rewinds the caller around it.
double zuvo_web_frame_wait();
// Yields to the browser until zuvo_web_event_signal is called (Asyncify, as frame_wait).
void zuvo_web_event_wait();
// Lets a zuvo_web_event_wait return once the running event handler is done.
void zuvo_web_event_signal();
void zuvo_web_title(const char* text);
// Puts `text` on the page's message line (Module.onZuvoTell), or the console without one.
void zuvo_web_tell(const char* text);
// Tells the page whether the game waits for typed text (Module.onZuvoTextInput).
void zuvo_web_text_input(int wanted);
// Tells the page the run being watched and where it ends (Module.onZuvoWatching).
void zuvo_web_watching(int score, int floor, int round);
// The canvas's top left corner in the window, in CSS pixels.
void zuvo_web_canvas_place(double* left, double* top);
// Offers the page Module.zuvoKeyPress(code, key), which hands a key to zuvo_web_key_press.
void zuvo_web_page_keys();
// Creates and resumes the audio output pulling zuvo_web_audio_pull; must run inside a
// user's click or key press (the browser's autoplay rule). Later calls only resume it.
void zuvo_web_audio_start();
// Notes the time the program starts (the page's figures: what it does before the mount).
void zuvo_web_started();
// Mounts the browser's stored files (IndexedDB) at `folder`, loads them, copies the packed
// data files from `data` beside them (never stored), and makes `folder` the working
// directory. Yields until the stored files are in.
void zuvo_web_records_mount(const char* folder, const char* data);
// Stores the mounted folder again when a file in it was written, renamed or removed since
// the last store; called once per presented frame.
void zuvo_web_records_flush();
// The player's settings text from the page's local storage, at most `size` bytes of it (UTF-8,
// zero-terminated) into `text`; the bytes it took, 0 when there is none.
int zuvo_web_settings_read(char* text, int size);
// Keeps `text` as the player's settings in the page's local storage, where it can.
void zuvo_web_settings_write(const char* text);
// Tells the page whether the sound is muted (1) and its volume, from 0 to `steps`
// (Module.onZuvoSound).
void zuvo_web_sound_show(int muted, int volume, int steps);
// Tells the page the game has ended with `code`, once the stored files are written, with
// `report` to show (the reason a run could not be watched), or null.
void zuvo_web_ended(int code, const char* report);
}
