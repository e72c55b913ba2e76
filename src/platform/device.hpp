// Device: the handset services the game uses: vibration, opening an address, the screen's
// sleep timeout, the application identifier, the data folder, text typed on its keyboard, its
// clipboard and whether the system asks for reduced motion. What happened is recorded.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

// Text the player types for one field, as the back end delivers it.
struct TypedText {
    enum class State { Typing, Done, Cancelled };
    std::string text;  // all of it so far
    State state = State::Typing;
};

class Device {
public:
    static constexpr int kSleepNever = -1;
    static constexpr int kSleepSystem = -2;

    void vibrate();
    void openAddress(const std::string& address);
    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int v) { sleepTimeout_ = v; }
    const std::string& applicationIdentifier() const { return appId_; }
    void setApplicationIdentifier(std::string id) { appId_ = std::move(id); }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    void setDataFolder(std::filesystem::path p) { dataFolder_ = std::move(p); }
    // The system's own "reduce motion" preference: in the browser the page's
    // prefers-reduced-motion, asked each time (the player may change it while playing), unless
    // set; elsewhere off unless set (the tests set it).
    bool systemReducesMotion() const;
    void setSystemReducesMotion(bool on) { reducesMotion_ = on ? 1 : 0; }

    // Asks the keyboard for text, starting from `start`: `answer` hears each change and then
    // the end (done or cancelled). A new question replaces one still open, which hears nothing
    // more. Without a back end's keyboard (headless) nothing comes.
    void askText(const std::string& question, const std::string& start,
                 std::function<void(const TypedText&)> answer);
    void endText();  // the field goes: the keyboard stops
    bool askingText() const { return static_cast<bool>(answer_); }
    // The back end's keyboard: what the player typed; an end closes the question.
    void typeText(const TypedText& typed);
    void copyText(const std::string& text);

    // Back ends hook in what the handset does; the recording happens regardless.
    std::function<void()> onVibrate;
    std::function<void(const std::string&)> onOpenAddress;
    std::function<void(const std::string& question, const std::string& start)> onAskText;
    std::function<void()> onEndText;
    std::function<void(const std::string&)> onCopyText;

    int takeVibrations() { return std::exchange(vibrations_, 0); }
    std::vector<std::string> takeOpened() { return std::exchange(opened_, {}); }
    const std::string& copiedText() const { return copied_; }  // the last text copied
    int vibrationsSoFar() const { return vibrations_; }

    static Device& get();  // the running engine's device

private:
    int vibrations_ = 0;
    std::vector<std::string> opened_;
    std::function<void(const TypedText&)> answer_;
    std::string copied_;
    int sleepTimeout_ = kSleepSystem;
    std::string appId_;  // the game sets its own
    std::filesystem::path dataFolder_;
    int reducesMotion_ = -1;  // -1: as the system says
};

}  // namespace qm
