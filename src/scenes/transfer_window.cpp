// The transfer window's card and its question, over a dim, above the menu's rectangle banner.
#include "scenes/transfer_window.hpp"

#include "scenes/scene_kit.hpp"
#include "screens/transfer_panel.hpp"

namespace qm {
namespace {
const Color kWell = Color::rgb(30, 22, 60);  // the dark box a code sits in
}

TransferPanel_qm& buildTransferWindow(Engine& e, SceneObject& canvas) {
    SceneObject& holder = e.create("Transfer", &canvas);
    auto& transfer = holder.add<TransferPanel_qm>();
    Ref<TransferPanel_qm> t(transfer);

    SceneObject& window = e.create("Window", &holder);
    kit::dimmer(e, window, "Dim");
    SceneObject& box = kit::card(e, window, "Card", "Transfer progress", {0, 270, 0}, {960, 960});
    kit::label(e, box, "Yours", "Your code: type it on your other phone", {0, 345, 0}, 40, {880, 60},
               kit::kLavender);
    SceneObject& code = e.create("Code", &box);
    code.setLocalPosition({0, 220, 0});
    kit::panel(code, {880, 160}, kWell, 30).raycastTarget = false;
    transfer.codeText = Ref<Text>(kit::label(e, code, "Text", "", {0, 0, 0}, 50, {860, 150}));
    kit::button(e, box, "Copy", "COPY CODE", {0, 85, 0}, {380, 96}, kit::kOrange, [t] {
        if (t) t->CopyCode();
    });

    kit::label(e, box, "Theirs", "A code from another phone:", {0, -15, 0}, 40, {880, 60}, kit::kLavender);
    Button& field = kit::button(e, box, "Field", "", {0, -120, 0}, {880, 150}, kWell, [t] {
        if (t) t->TypeCode();
    });
    transfer.entryText = Ref<Text>(kit::label(e, field.sceneObject(), "Text", "", {0, 0, 0}, 44, {860, 140}));
    transfer.message =
        Ref<Text>(kit::label(e, box, "Message", "", {0, -240, 0}, 42, {880, 60}, kit::kOrange));
    kit::button(e, box, "Use", "USE CODE", {-220, -355, 0}, {400, 110}, kit::kGreen, [t] {
        if (t) t->UseCode();
    });
    kit::button(e, box, "Close", "CLOSE", {220, -355, 0}, {400, 110}, Color::rgb(98, 80, 150), [t] {
        if (t) t->Close();
    });

    SceneObject& ask = e.create("Confirm", &holder);
    kit::dimmer(e, ask, "Dim", 0.6f);
    SceneObject& card = kit::card(e, ask, "Card", "Replace progress?", {0, 250, 0}, {900, 620});
    transfer.question =
        Ref<Text>(kit::label(e, card, "Question", "", {0, 70, 0}, 50, {800, 240}, kit::kCream));
    kit::button(e, card, "Replace", "REPLACE", {-210, -190, 0}, {380, 110}, kit::kOrange, [t] {
        if (t) t->Replace();
    });
    kit::button(e, card, "Cancel", "CANCEL", {210, -190, 0}, {380, 110}, Color::rgb(98, 80, 150), [t] {
        if (t) t->KeepProgress();
    });

    transfer.panel = Ref<SceneObject>(window);
    transfer.confirm = Ref<SceneObject>(ask);
    window.setActive(false);
    ask.setActive(false);
    return transfer;
}

}  // namespace qm
