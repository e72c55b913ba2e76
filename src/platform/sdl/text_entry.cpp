// The window's keyboard for a text question, and the page's prompt.
#include "platform/sdl/text_entry.hpp"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#endif

#include <utility>

#include "platform/device.hpp"
#include "platform/log.hpp"

namespace qm::sdl {

#ifdef __EMSCRIPTEN__
namespace {
// The answer to the browser's prompt, or null when the player cancelled; freed by the caller.
// clang-format off
EM_JS(char*, qm_prompt_text, (const char* question, const char* start), {
    const answer = window.prompt(UTF8ToString(question), UTF8ToString(start));
    if (answer === null) return 0;
    const size = lengthBytesUTF8(answer) + 1;
    const text = _malloc(size);
    stringToUTF8(answer, text, size);
    return text;
});
EM_JS(void, qm_copy_text, (const char* text), {
    const value = UTF8ToString(text);
    if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(value).catch(function() {});
});
// clang-format on
}  // namespace
#endif

TextEntry::TextEntry(Device& device) : device_(device) {
    previousAsk_ =
        std::exchange(device_.onAskText, [this](const std::string& question, const std::string& start) {
#ifdef __EMSCRIPTEN__
            char* answer = qm_prompt_text(question.c_str(), start.c_str());
            if (!answer) return device_.typeText({start, TypedText::State::Cancelled});
            text_ = answer;
            std::free(answer);
            device_.typeText({text_, TypedText::State::Done});
#else
        (void)question;
        text_ = start;
        SDL_StartTextInput();
#endif
        });
    previousCopy_ = std::exchange(device_.onCopyText, [](const std::string& text) {
#ifdef __EMSCRIPTEN__
        qm_copy_text(text.c_str());
#else
        if (SDL_SetClipboardText(text.c_str()) != 0) debugLog(std::string("cannot copy: ") + SDL_GetError());
#endif
    });
}

TextEntry::~TextEntry() {
    device_.onAskText = std::move(previousAsk_);
    device_.onCopyText = std::move(previousCopy_);
}

void TextEntry::send(int state) { device_.typeText({text_, static_cast<TypedText::State>(state)}); }

bool TextEntry::handle(const SDL_Event& e) {
#ifdef __EMSCRIPTEN__
    (void)e;
    return false;
#else
    if (!device_.askingText()) return false;
    if (e.type == SDL_TEXTINPUT) {
        text_ += e.text.text;
        send(static_cast<int>(TypedText::State::Typing));
        return true;
    }
    if (e.type != SDL_KEYDOWN) return false;
    const SDL_Keycode key = e.key.keysym.sym;
    const bool command = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    if (key == SDLK_BACKSPACE) {
        // One character: the bytes of its UTF-8 sequence.
        while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80) text_.pop_back();
        if (!text_.empty()) text_.pop_back();
        send(static_cast<int>(TypedText::State::Typing));
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        send(static_cast<int>(TypedText::State::Done));
    } else if (key == SDLK_ESCAPE) {
        send(static_cast<int>(TypedText::State::Cancelled));
    } else if (command && key == SDLK_v) {
        if (char* pasted = SDL_GetClipboardText()) {
            text_ += pasted;
            SDL_free(pasted);
        }
        send(static_cast<int>(TypedText::State::Typing));
    } else {
        return false;
    }
    return true;
#endif
}

}  // namespace qm::sdl
