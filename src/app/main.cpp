// quillmere: the desktop game, or with --headless the scripted front end for tests.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/headless/runner.hpp"
#include "platform/later_files.hpp"
#include "platform/log.hpp"
#include "platform/sdl/asset_check.hpp"
#include "platform/sdl/desktop.hpp"
#include "platform/sdl/mixer_audio.hpp"
#include "platform/store_notice.hpp"
#include "puzzle/bottle_skins.hpp"
#include "puzzle/stuck_detector.hpp"
#include "scenes/game_scenes.hpp"
#include "services/services.hpp"
#ifdef __EMSCRIPTEN__
#include "app/web_app.hpp"
#include "platform/sdl/web_page.hpp"
#include "platform/store_web.hpp"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: quillmere [--store FILE] [--levels FILE] [--scene NAME] [--seed N] [--assets DIR] [--size WxH]\n"
    "       quillmere --headless [--store FILE] [--levels FILE] [--scene NAME] [--seed N] [--size WxH]\n"
    "                 --script FILE\n";

struct Args {
    bool headless = false;
    qm::headless::Options options;  // headless: the shape of a 1080x1920 window unless --size
    int width = 540, height = 960;  // the desktop window's size in screen points
};

fs::path defaultAssets() {
    if (const char* env = std::getenv("QUILLMERE_ASSETS")) return env;
    return QM_ASSETS_DIR;
}

fs::path defaultDataFolder() {
#ifdef __EMSCRIPTEN__
    return qm::web::kStoreFolder;  // the page keeps this folder in IndexedDB
#endif
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "quillmere";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share/quillmere";
    return fs::current_path() / "quillmere-data";
}

// The seed: plain decimal digits within the range of the engine's seed (no sign, no spaces).
std::optional<std::string> parseSeed(const std::string& val, unsigned& seed) {
    const auto [end, ec] = std::from_chars(val.data(), val.data() + val.size(), seed);
    if (ec == std::errc::result_out_of_range)
        return "--seed must be at most " + std::to_string(std::numeric_limits<unsigned>::max()) + ", not '" +
               val + "'";
    if (ec != std::errc() || end != val.data() + val.size())
        return "--seed needs a non-negative integer, not '" + val + "'";
    return std::nullopt;
}

// Returns an error message, or nothing when the arguments are good. Each option may be given
// once; one that takes a value takes the next argument unless that is another option.
std::optional<std::string> parse(int argc, char** argv, Args& a) {
    static const std::set<std::string> kTakesValue = {"--store",  "--levels", "--scene", "--script",
                                                      "--assets", "--seed",   "--size"};
    std::vector<std::string> v(argv + 1, argv + argc);
    std::set<std::string> given;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string& k = v[i];
        if (k != "--headless" && !kTakesValue.count(k)) return "unknown option " + k;
        if (!given.insert(k).second) return k + " given twice";
        if (k == "--headless") {
            a.headless = true;
            continue;
        }
        if (i + 1 >= v.size() || v[i + 1].rfind("--", 0) == 0) return "missing value after " + k;
        const std::string& val = v[++i];
        if (k == "--store")
            a.options.store = val;
        else if (k == "--levels")
            a.options.levels = val;
        else if (k == "--scene")
            a.options.scene = val;
        else if (k == "--script")
            a.options.script = val;
        else if (k == "--assets")
            a.options.assets = val;
        else if (k == "--seed") {
            if (auto error = parseSeed(val, a.options.seed)) return error;
        } else if (k == "--size") {
            int used = 0;  // the whole value, and a shape a picture can be made of
            if (std::sscanf(val.c_str(), "%dx%d%n", &a.width, &a.height, &used) != 2 ||
                used != static_cast<int>(val.size()) || a.width < 100 || a.height < 100 || a.width > 8192 ||
                a.height > 8192)
                return "--size needs WIDTHxHEIGHT (100 to 8192 each), not '" + val + "'";
            a.options.width = a.width, a.options.height = a.height;
        }
    }
    if (!a.headless && !a.options.script.empty()) return "--script needs --headless";
    return std::nullopt;
}

int runWindow(Args& a) {
    qm::setLogEcho(true);
    fs::path store = a.options.store.empty() ? defaultDataFolder() / "progress.db" : a.options.store;
#ifdef __EMSCRIPTEN__
    // The page has no command line, so nothing of the player's to check before the start: the
    // shipped catalogue loads once the first frame is on screen instead of holding it back
    // (the scenes that play it find it loaded, or load it themselves).
    qm::sdl::web::afterFirstFrame([options = a.options] {
        try {
            qm::headless::HeadlessRunner::validateFiles(options);
        } catch (const std::exception& e) {
            std::cerr << "quillmere: " << e.what() << "\n";
        }
    });
#else
    qm::headless::HeadlessRunner::validateFiles(a.options);
#endif
    qm::EngineConfig cfg;
    cfg.store = qm::Store::open(store);
#ifdef __EMSCRIPTEN__
    cfg.audio = qm::sdl::openAudioAtFirstTouch(a.options.assets);
#else
    cfg.audio = qm::sdl::openAudio(a.options.assets);
#endif
    cfg.clock = std::make_shared<qm::SystemUtcClock>();  // the player's real date and time
    cfg.assets = a.options.assets;
    cfg.seed = a.options.seed;
    cfg.dataFolder = store.parent_path();
#ifdef __EMSCRIPTEN__
    auto& engine = *new qm::Engine(std::move(cfg));  // the page's frames run it after main returns
#else
    qm::Engine engine(std::move(cfg));
#endif
    // Consent and analytics answer from a thread of their own, as on a handset.
    qm::Services::install(engine,
                          {.analytics = std::make_shared<qm::SimulatedAnalytics>(
                               qm::DependencyStatus::Available, qm::SimulatedAnalytics::Timing::Threaded)});
    qm::setUpGame(engine, a.options.levels);
    qm::paceStuckSearchByClock(engine);  // real frames: the search's slices follow the clock
    std::string scene = a.options.scene.empty() ? std::string(qm::kLaunchScene) : a.options.scene;
    if (!engine.scenes().has(scene)) throw std::runtime_error("no scene named '" + scene + "'");
    engine.loadSceneNow(scene);
    // The warning is on stderr already; the player sees it on screen too.
    if (engine.store().readOnly()) qm::showStoreNotice(engine, "Progress will not be saved", 8);
#ifdef __EMSCRIPTEN__
    qm::app::startWebPage(engine);
    // Most pictures come after the first frame, with the sounds: the launch scene waits for them.
    auto& later = engine.attach(std::make_unique<qm::LaterFiles>());
    qm::sdl::web::whenLaterFilesArrive([&later] { later.arrived = true; });
#endif
    qm::sdl::DesktopOptions d;
    d.title = "Quillmere";
    d.width = a.width;
    d.height = a.height;
    d.assets = a.options.assets;
    return qm::sdl::runDesktop(engine, d);
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (auto error = parse(argc, argv, a)) {
        std::cerr << "quillmere: " << *error << "\n" << kUsage;
        return 2;
    }
    if (a.options.assets.empty()) a.options.assets = defaultAssets();
    try {  // every file of the folder that cannot be used is named; without the font or skins, no start
        qm::sdl::checkAssets(a.options.assets, qm::skinPictures, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "quillmere: " << e.what() << "\n";
        return a.headless ? 2 : 1;
    }
    if (a.headless) return qm::headless::runHeadless(a.options, std::cerr);
    try {
        return runWindow(a);
    } catch (const std::exception& e) {
        std::cerr << "quillmere: " << e.what() << "\n";
        return 1;
    }
}
