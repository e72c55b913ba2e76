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

const qm::TypeInfo kProbe{"Probe",
                          {{"value", [](const qm::Component&, qm::FieldSink& sink) { sink.put(0); }}},
                          {{"Run", qm::OpArg::None, [](qm::Component&, int) {}},
                           {"Set", qm::OpArg::Int, [](qm::Component&, int) {}}}};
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
