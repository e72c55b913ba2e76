// prefmanager: typed access to the seven stored values that many screens share. It keeps
// no copy: every getter reads the store, every setter writes it at once.
#pragma once
#include "platform/component.hpp"
#include "platform/ref.hpp"
#include "platform/store.hpp"
#include "progress/keys.hpp"

namespace qm {

class prefmanager : public Component {
    QM_COMPONENT(prefmanager)
public:
    static Ref<prefmanager> instance;

    void awake() override;

    int Gethintvalue() const;
    void SetHintValue(int value);
    int Gettubevalue() const;
    void SettubeValue(int value);
    int Getcoinsvalue() const;
    void SetcoinsValue(int value);
    int Getlevelsvalue() const;
    void Setlevelsvalue(int value);
    int Getmusicsvalue() const;
    void Setmusicsvalue(int value);
    int Getsoundsvalue() const;
    void Setsoundsvalue(int value);
    int Getvibrationsvalue() const;
    void Setvibrationvalue(int value);
};

// Store reads and writes by key, for the classes that reach keys directly.
int readInt(const keys::IntKey& key);
void writeInt(std::string_view key, int value);
std::string readString(const keys::StringKey& key);
void writeString(std::string_view key, const std::string& value);

}  // namespace qm
