// The keyboard and clipboard behind the device's text questions (Device::askText, copyText).
// In the window what is typed arrives as SDL's text input, a key at a time: Backspace takes the
// last character back, Return ends the question, Escape cancels it, Ctrl+V (Cmd+V) pastes. In
// the page the browser's own prompt asks, so that a phone shows its keyboard, and the answer
// comes at once; its clipboard is the page's.
#pragma once
#include <functional>
#include <string>

union SDL_Event;

namespace qm {
class Device;
}

namespace qm::sdl {

class TextEntry {
public:
    explicit TextEntry(Device& device);  // hooks the device's question and copy
    ~TextEntry();                        // and gives the hooks back
    TextEntry(const TextEntry&) = delete;
    TextEntry& operator=(const TextEntry&) = delete;

    // True when the event was the question's (the window only; the page answers at once).
    bool handle(const SDL_Event& e);

private:
    void send(int state);
    Device& device_;
    std::string text_;
    std::function<void(const std::string&, const std::string&)> previousAsk_;
    std::function<void(const std::string&)> previousCopy_;
};

}  // namespace qm::sdl
