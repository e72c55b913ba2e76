// The shared progress getters and setters over the engine's store.
#include "progress/prefmanager.hpp"

#include "platform/engine.hpp"

namespace qm {

// Each getter and setter here ties one screen-facing name to one entry of the key table and goes
// through the four free functions below. Getters pass the whole entry, so the name and its default
// stay together; setters pass only the name, since a write needs no default. Nothing is checked or
// clamped on the way, so callers keep balances and levels in range themselves.
Ref<prefmanager> prefmanager::instance;

void prefmanager::describe(TypeBuilder<prefmanager>& t) {
    t.op(QM_MEMBER(prefmanager, SetHintValue))
        .op(QM_MEMBER(prefmanager, SettubeValue))
        .op(QM_MEMBER(prefmanager, SetcoinsValue))
        .op(QM_MEMBER(prefmanager, Setlevelsvalue))
        .op(QM_MEMBER(prefmanager, Setmusicsvalue))
        .op(QM_MEMBER(prefmanager, Setsoundsvalue))
        .op(QM_MEMBER(prefmanager, Setvibrationvalue));
}
QM_REGISTER(prefmanager);

// The first one made stays registered; a later one removes its own object.
void prefmanager::awake() { claimInstance(instance, *this); }

int readInt(const keys::IntKey& key) {
    return Engine::current().store().getInt(std::string(key.name), key.fallback);
}
void writeInt(std::string_view key, int value) { Engine::current().store().setInt(std::string(key), value); }
std::string readString(const keys::StringKey& key) {
    // A lock string stored as a number is read as its digits when they are the string's length.
    return Engine::current().store().getString(std::string(key.name), std::string(key.fallback), key.length);
}
void writeString(std::string_view key, const std::string& value) {
    Engine::current().store().setString(std::string(key), value);
}

int prefmanager::Gethintvalue() const { return readInt(keys::hintpref); }
void prefmanager::SetHintValue(int v) { writeInt(keys::hintpref.name, v); }
int prefmanager::Gettubevalue() const { return readInt(keys::tubepref); }
void prefmanager::SettubeValue(int v) { writeInt(keys::tubepref.name, v); }
int prefmanager::Getcoinsvalue() const { return readInt(keys::coinsvalue); }
void prefmanager::SetcoinsValue(int v) { writeInt(keys::coinsvalue.name, v); }
// The stage pager's entry has the same stored name but default 0, so with nothing stored this
// returns 1 and the pager sees 0.
int prefmanager::Getlevelsvalue() const { return readInt(keys::unlock); }
// A plain overwrite: replaying level 3 and passing 3 would lower a stored 10, so the caller must
// compare first.
void prefmanager::Setlevelsvalue(int v) { writeInt(keys::unlock.name, v); }
int prefmanager::Getmusicsvalue() const { return readInt(keys::musicvalue); }
void prefmanager::Setmusicsvalue(int v) { writeInt(keys::musicvalue.name, v); }
int prefmanager::Getsoundsvalue() const { return readInt(keys::soundvalue); }
void prefmanager::Setsoundsvalue(int v) { writeInt(keys::soundvalue.name, v); }
int prefmanager::Getvibrationsvalue() const { return readInt(keys::vibrationvalue); }
void prefmanager::Setvibrationvalue(int v) { writeInt(keys::vibrationvalue.name, v); }

}  // namespace qm
