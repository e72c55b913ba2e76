// The consent dialog: "GDPR" marks an answer, "NPAValue" holds it (1 accepted, 0 refused).
#include "consent/gdpr_script.hpp"

#include <algorithm>
#include <optional>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "progress/keys.hpp"
#include "progress/prefmanager.hpp"

namespace qm {

void GDPRScript::describe(TypeBuilder<GDPRScript>& t) {
    t.op(QM_MEMBER(GDPRScript, OnAcceptclick))
        .op(QM_MEMBER(GDPRScript, OnRejectclick))
        .op(QM_MEMBER(GDPRScript, OnPrivacyClick));
}
QM_REGISTER(GDPRScript);

namespace {

// Picks one string field out of a component's description; the main menu's manager is
// reached by its type name, so this dialog does not depend on the screens.
class StringFieldReader : public FieldSink {
public:
    std::optional<std::string> value;
    void put(bool) override {}
    void put(int) override {}
    void put(float) override {}
    void put(double) override {}
    void put(const std::string& v) override { value = v; }
    void put(Color) override {}
    void put(Vec2) override {}
    void put(Vec3) override {}
    void beginArray() override {}
    void endArray() override {}
};

std::optional<std::string> privacyAddress(const Engine& engine) {
    for (Component* c : engine.findObjectsOfType<Component>()) {
        if (c->typeName() != "MainMenuManager_qm") continue;
        for (const FieldInfo& f : c->typeInfo().fields) {
            if (f.name != "privacypolicy") continue;
            StringFieldReader reader;
            f.write(*c, reader);
            return reader.value;
        }
    }
    return std::nullopt;
}

}  // namespace

void GDPRScript::start() {
    if (GDPR) GDPR->setActive(readInt(keys::GDPR) == 0);
}

void GDPRScript::OnAcceptclick() {
    writeInt(keys::GDPR.name, 1);
    writeInt(keys::NPAValue, 1);
    if (GDPR) GDPR->setActive(false);
}

void GDPRScript::OnRejectclick() {
    writeInt(keys::GDPR.name, 1);
    writeInt(keys::NPAValue, 0);
    if (GDPR) GDPR->setActive(false);
}

// The panel stays open: the player still has to answer.
void GDPRScript::OnPrivacyClick() {
    std::optional<std::string> address = privacyAddress(engine());
    if (!address) return;
    // The address comes from scene data, so it is checked before the device opens it.
    if (!isSafeAddress(*address)) {
        debugLog("Privacy policy address refused: " + *address);
        return;
    }
    engine().device().openAddress(*address);
}

bool GDPRScript::isSafeAddress(const std::string& address) {
    constexpr std::string_view scheme = "https://";
    if (address.size() <= scheme.size() || address.compare(0, scheme.size(), scheme) != 0) return false;
    // No spaces or control characters, which a handset might read as a second argument.
    return std::none_of(address.begin(), address.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f; });
}

}  // namespace qm
