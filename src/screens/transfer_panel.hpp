// TransferPanel_qm: the menu's "Transfer progress" panel: this phone's code to copy, a field to
// type another one's, and the question before a code replaces the progress here.
#pragma once
#include <optional>
#include <string>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/ref.hpp"
#include "platform/scene_object.hpp"
#include "platform/ui.hpp"
#include "progress/transfer_code.hpp"

namespace qm {

class TransferPanel_qm : public Component {
    QM_COMPONENT(TransferPanel_qm)
public:
    Ref<SceneObject> panel;    // the code, the field and their buttons
    Ref<SceneObject> confirm;  // the question before replacing
    Ref<Text> codeText;        // this phone's code, in groups
    Ref<Text> entryText;       // what was typed, or the hint to type
    Ref<Text> message;         // why a code was refused
    Ref<Text> question;        // "Level 37, 1,234 coins: replace this phone's progress?"
    std::string entered;       // the code typed so far

    void onDestroy() override;

    void Open();
    void Close();
    void TypeCode();  // asks the keyboard; the field follows what is typed
    void CopyCode();
    void UseCode();  // refuses a bad code, or asks before replacing
    void Replace();
    void KeepProgress();  // answers the question with no

    // The code of this store's progress, as the panel shows it (without its spaces).
    static std::string currentCode(Engine& e);
    // Writes p over this store's progress at once and starts the menu again; false (and nothing
    // changed) when the store refused the write.
    static bool replaceWith(Engine& e, const transfer::Progress& p);

private:
    void showEntry();
    std::optional<transfer::Progress> pending_;
};

// "ABCDE FGHI JKLM\nNOPQ RSTU": groups of at most five, as even as they come, up to four on a
// line, more on two lines.
std::string groupedCode(const std::string& code);

}  // namespace qm
