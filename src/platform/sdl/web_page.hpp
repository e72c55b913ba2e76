// What the browser's page needs of the front end beyond SDL: the tab's visibility as it
// changes (a hidden tab runs no frames, so it cannot wait for the event queue) and word of
// the first frame on screen, when the page takes its own loading bar away and fetches the files
// that can come later.
#pragma once
#include <functional>

namespace qm::sdl::web {

// Calls `changed(hidden)` from the browser's own visibility event, at once.
void watchVisibility(std::function<void(bool hidden)> changed);
// The first frame has been presented: the page hides its loading bar (once).
void firstFramePresented();
// Runs `work` once the first frame is on screen, in a task of its own after the one that drew
// it (at once where there is no page, or when that frame is past).
void afterFirstFrame(std::function<void()> work);
// Runs `work` once the files the page fetches after its first frame (the sounds) are in the
// file system (at once where there is no page, or when they are there already).
void whenLaterFilesArrive(std::function<void()> work);
// `wake` is called after the page's own moments have run their work outside a frame (the first
// frame past, the later files in), so that a loop that sleeps while nothing is due sees it.
void onWake(std::function<void()> wake);
// `redraw` is called when the page asks for the next frame drawn whole (`Module._qm_draw_whole()`,
// which the browser test calls to compare what the partial frames left on the canvas with it);
// the loop is woken after it.
void onRedrawWhole(std::function<void()> redraw);

}  // namespace qm::sdl::web
