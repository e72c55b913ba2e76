// The window's keyboard behind a text question: typed text, Backspace over a character of
// several bytes, Return and Escape end it, and keys outside a question stay the window's.
#include "platform/sdl/text_entry.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/device.hpp"

namespace qm::sdl {
namespace {

SDL_Event typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    return e;
}
SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

struct Heard {
    std::vector<TypedText> answers;
    void ask(Device& d, const std::string& start = "") {
        d.askText("Code?", start, [this](const TypedText& t) { answers.push_back(t); });
    }
};

TEST(TextEntry, KeysTypeEraseAndEndTheQuestion) {
    Device device;
    TextEntry entry(device);
    Heard heard;
    heard.ask(device, "ab");
    EXPECT_TRUE(entry.handle(typed("c")));
    EXPECT_TRUE(entry.handle(typed("\xC3\xA9")));  // one character, two bytes
    EXPECT_TRUE(entry.handle(key(SDLK_BACKSPACE)));
    EXPECT_TRUE(entry.handle(key(SDLK_RETURN)));
    ASSERT_EQ(heard.answers.size(), 4u);
    EXPECT_EQ(heard.answers[0].text, "abc");
    EXPECT_EQ(heard.answers[1].text, "abc\xC3\xA9");
    EXPECT_EQ(heard.answers[2].text, "abc");
    EXPECT_EQ(heard.answers[3].text, "abc");
    EXPECT_EQ(heard.answers[3].state, TypedText::State::Done);
    EXPECT_FALSE(device.askingText());
    // The question is over: the keys are the window's again (Escape closes it).
    EXPECT_FALSE(entry.handle(typed("x")));
    EXPECT_FALSE(entry.handle(key(SDLK_ESCAPE)));
    EXPECT_EQ(heard.answers.size(), 4u);
}

TEST(TextEntry, EscapeCancelsAndBackspaceOnNothingStaysEmpty) {
    Device device;
    TextEntry entry(device);
    Heard heard;
    heard.ask(device);
    EXPECT_TRUE(entry.handle(key(SDLK_BACKSPACE)));
    EXPECT_FALSE(entry.handle(key(SDLK_a)));  // a key without text: SDL types it as text
    EXPECT_TRUE(entry.handle(key(SDLK_ESCAPE)));
    ASSERT_EQ(heard.answers.size(), 2u);
    EXPECT_EQ(heard.answers[0].text, "");
    EXPECT_EQ(heard.answers[1].state, TypedText::State::Cancelled);
    EXPECT_FALSE(device.askingText());
}

TEST(TextEntry, CopiedTextIsRecordedAndTheHooksGoBackWithTheEntry) {
    Device device;
    bool before = false;
    device.onAskText = [&](const std::string&, const std::string&) { before = true; };
    {
        TextEntry entry(device);
        device.copyText("ABC");  // no window: SDL's clipboard refuses, the record stays
        EXPECT_EQ(device.copiedText(), "ABC");
    }
    device.askText("Code?", "", [](const TypedText&) {});
    EXPECT_TRUE(before);
}

}  // namespace
}  // namespace qm::sdl
