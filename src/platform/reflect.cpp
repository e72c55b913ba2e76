// The registry of described component types, filled by QM_REGISTER at start-up.
#include "platform/reflect.hpp"

namespace qm {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
}  // namespace

bool TypeRegistry::add(const TypeInfo& info) {
    registry()[info.name] = &info;
    return true;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

}  // namespace qm
