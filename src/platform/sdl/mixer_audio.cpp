// SDL2_mixer playback: each voice (an AudioSource) holds at most one channel at a time,
// one-shots take any free channel, and the global pause pauses every channel.
#include "platform/sdl/mixer_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio_later.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/sdl/web_page.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace qm::sdl {

namespace {

constexpr int kChannels = 32;
constexpr int kMaxChannels = 128;  // grown into only when every channel is busy

int mixVolume(float v) { return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME)); }

#ifdef __EMSCRIPTEN__
// Quiet: the audio context is suspended a quarter second from now (the last sound's tail,
// mixed but still in the browser's buffers, is heard out), and again whenever something else
// resumes it meanwhile (the page resumes it at every touch, for the browsers that suspend it
// themselves). Not quiet: the pending suspension is dropped and a suspended context resumes.
// clang-format off (JavaScript)
EM_JS(void, qm_audio_quiet, (int quiet), {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (!context) return;
    var later = function() {
        if (Module.qmQuietTimer) clearTimeout(Module.qmQuietTimer);
        Module.qmQuietTimer = setTimeout(
            function() {
                Module.qmQuietTimer = 0;
                if (Module.qmQuiet) context.suspend();
            },
            250);
    };
    if (!context.qmWatched) {
        context.qmWatched = true;
        context.addEventListener(
            'statechange', function() {
                if (Module.qmQuiet && context.state == 'running') later();
            });
    }
    Module.qmQuiet = !!quiet;
    if (quiet) {
        later();
    } else {
        if (Module.qmQuietTimer) clearTimeout(Module.qmQuietTimer);
        Module.qmQuietTimer = 0;
        if (context.state == 'suspended') context.resume();
    }
});
// clang-format on
#endif

class MixerAudio : public AudioOut {
public:
    explicit MixerAudio(std::filesystem::path assets) : assets_(std::move(assets)), owner_(kChannels, 0) {
        Mix_AllocateChannels(kChannels);
#ifdef __EMSCRIPTEN__
        current_ = this;
        Mix_ChannelFinished(&channelFinished);
#endif
    }

    ~MixerAudio() override {
#ifdef __EMSCRIPTEN__
        Mix_ChannelFinished(nullptr);
        current_ = nullptr;
#endif
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void play(int voice, const AudioClip& clip, float volume, bool loop) override {
        stop(voice);
        Mix_Chunk* c = chunk(clip);
        if (!c) return;
        int ch = start(c, volume, loop ? -1 : 0, voice);
        if (ch < 0) return;
        voices_[voice] = ch;
        if (paused_) Mix_Pause(ch);  // it sounds when the pause ends
        followSilence();
    }

    void playOneShot(const AudioClip& clip, float volume) override {
        // A one-shot is of its moment: none pile up to sound all at once after a pause.
        if (paused_) return;
        if (Mix_Chunk* c = chunk(clip)) start(c, volume, 0, 0);
        followSilence();
    }

    void stop(int voice) override {
        if (int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
        voices_.erase(voice);
        followSilence();
    }

    void setVolume(int voice, float volume) override {
        if (int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, mixVolume(volume));
        followSilence();
    }

    void setPaused(bool paused) override {
        paused_ = paused;
        if (paused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
        followSilence();
    }

private:
    // In the browser SDL's sound callback runs on the page's main thread for as long as the
    // audio context runs, and mixing silence costs it as much as mixing sound. So while nothing
    // sounds (no channel playing, unpaused, at a volume above 0: the music switched off and no
    // effect playing, or the game paused) the context is suspended, and it resumes as soon as
    // something is to sound again. A channel that ends tells it from inside the mixing.
    bool sounding() const {
        if (paused_) return false;
        for (int ch = 0; ch < static_cast<int>(owner_.size()); ++ch)
            if (Mix_Playing(ch) && !Mix_Paused(ch) && Mix_Volume(ch, -1) > 0) return true;
        return false;
    }
#ifdef __EMSCRIPTEN__
    // Only once something has sounded: the context the first touch started keeps running
    // until then, as that touch is what lets a browser start it.
    void followSilence() {
        const bool quiet = !sounding();
        if (!quiet) heard_ = true;
        if (!heard_ || quiet == quiet_) return;
        quiet_ = quiet;
        qm_audio_quiet(quiet ? 1 : 0);
    }
    static void channelFinished(int) {
        if (current_) current_->followSilence();
    }
    static inline MixerAudio* current_ = nullptr;
    bool quiet_ = false;  // the context running when the device opens
    bool heard_ = false;
#else
    void followSilence() {}  // a window's sound thread costs the game's loop nothing
#endif

    // The channel the voice still holds, or -1 once another sound has taken it.
    int channelOf(int voice) const {
        auto it = voices_.find(voice);
        if (it == voices_.end() || owner_[it->second] != voice) return -1;
        return it->second;
    }

    int freeChannel() {
        for (int ch = 0; ch < static_cast<int>(owner_.size()); ++ch)
            if (!Mix_Playing(ch)) return ch;
        if (owner_.size() >= kMaxChannels) return -1;
        int first = static_cast<int>(owner_.size());
        owner_.resize(owner_.size() + 16, 0);
        Mix_AllocateChannels(static_cast<int>(owner_.size()));
        return first;
    }

    int start(Mix_Chunk* c, float volume, int loops, int voice) {
        int ch = freeChannel();
        if (ch < 0) return -1;
        Mix_Volume(ch, mixVolume(volume));  // before it starts, so no loud first samples
        if (Mix_PlayChannel(ch, c, loops) < 0) return -1;
        owner_[ch] = voice;
        return ch;
    }

    Mix_Chunk* chunk(const AudioClip& clip) {
        if (clip.file.empty()) return nullptr;
        auto it = chunks_.find(clip.file);
        if (it != chunks_.end()) return it->second;
        std::filesystem::path file = assets_ / clip.file;
#ifdef __EMSCRIPTEN__
        // The page carries every effect as Ogg Vorbis beside its name (web/stage_assets.sh).
        if (file.extension() == ".wav") file.replace_extension(".ogg");
#endif
        std::error_code ec;
        Mix_Chunk* c = nullptr;
        if (!std::filesystem::is_regular_file(file, ec))
            debugLog("sound file missing: " + file.string());
        else if (!(c = Mix_LoadWAV(file.string().c_str())))
            debugLog("sound file unreadable: " + file.string() + ": " + Mix_GetError());
        return chunks_[clip.file] = c;  // a missing file is reported once
    }

    std::filesystem::path assets_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<int, int> voices_;  // voice -> the channel it last started on
    std::vector<int> owner_;               // channel -> voice (0 for one-shots)
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioOut> openAudio(const std::filesystem::path& assets) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        debugLog(std::string("no audio device, playing silently: ") + SDL_GetError());
        return std::make_unique<AudioOut>();
    }
    Mix_Init(MIX_INIT_OGG);  // wav needs no codec; a missing ogg codec shows when a clip loads
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        debugLog(std::string("no audio device, playing silently: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<AudioOut>();
    }
    return std::make_unique<MixerAudio>(assets);
}

namespace {
// The page fetches the sounds after its first frame (platform/sdl/web_page.hpp): the device
// opens once they are there too, so that each clip loads at its first play.
class OpenedAtFirstTouch : public AudioOpenedLater {
public:
    explicit OpenedAtFirstTouch(std::filesystem::path assets) : assets_(std::move(assets)) {
        SDL_AddEventWatch(&watch, this);
        web::whenLaterFilesArrive([this] {
            soundsHere_ = true;
            openWhenReady();
        });
    }
    ~OpenedAtFirstTouch() override { SDL_DelEventWatch(&watch, this); }

private:
    // Called as each event is queued, so still inside the browser's handler of the gesture.
    static int SDLCALL watch(void* self, SDL_Event* e) {
        auto* me = static_cast<OpenedAtFirstTouch*>(self);
        if (e->type == SDL_FINGERDOWN || e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_KEYDOWN) {
            me->touched_ = true;
            me->openWhenReady();
        }
        return 1;
    }

    void openWhenReady() {
        if (touched_ && soundsHere_ && !opened()) open(openAudio(assets_));
    }

    std::filesystem::path assets_;
    bool touched_ = false, soundsHere_ = false;
};
}  // namespace

std::unique_ptr<AudioOut> openAudioAtFirstTouch(const std::filesystem::path& assets) {
    return std::make_unique<OpenedAtFirstTouch>(assets);
}

}  // namespace qm::sdl
