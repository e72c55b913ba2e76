// Fuzz target: the headless driver's script parser. A ScriptError is the check refusing a line;
// anything else escaping, a crash or a sanitizer report is a fault. One component class is
// described here so that `call` lines reach the operation checks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/headless/script.hpp"
#include "platform/reflect.hpp"

namespace {

// A field of type T, settable from text as the driver's `set` sets one.
template <class T>
qm::FieldInfo probeField(const char* name) {
    qm::FieldInfo f;
    f.name = name;
    f.write = [](const qm::Component&, qm::FieldSink& sink) { sink.put(0); };
    f.assign = [](qm::Component*, std::string_view text) {
        T value{};
        return qm::parseFieldText(text, value);
    };
    return f;
}

qm::TypeInfo probeType() {
    qm::TypeInfo t;
    t.name = "Probe";
    t.fields = {probeField<float>("value"),     probeField<int>("count"), probeField<qm::Color>("tint"),
                probeField<qm::Vec2>("offset"), probeField<bool>("on"),   probeField<std::string>("label")};
    t.ops = {{"Run", qm::OpArg::None, [](qm::Component&, int) {}},
             {"Set", qm::OpArg::Int, [](qm::Component&, int) {}}};
    return t;
}

const qm::TypeInfo kProbe = probeType();
const bool kRegistered = qm::TypeRegistry::add(kProbe);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kRegistered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const std::vector<qm::headless::Command> commands = qm::headless::parseScript(text);
        int previous = 0;
        for (const qm::headless::Command& c : commands) {
            if (c.line <= previous) {
                std::fprintf(stderr, "script fuzz: command lines out of order (%d after %d)\n", c.line,
                             previous);
                std::abort();
            }
            previous = c.line;
        }
    } catch (const qm::headless::ScriptError&) {
    }
    return 0;
}
