// The transfer panel: the code shown, typed, checked, and the replacement after a yes.
#include "screens/transfer_panel.hpp"

#include "platform/log.hpp"
#include "platform/scenes.hpp"
#include "progress/sound_manager.hpp"
#include "progress/transfer.hpp"

namespace qm {

void TransferPanel_qm::describe(TypeBuilder<TransferPanel_qm>& t) {
    t.field(QM_MEMBER(TransferPanel_qm, entered))
        .op(QM_MEMBER(TransferPanel_qm, Open))
        .op(QM_MEMBER(TransferPanel_qm, Close))
        .op(QM_MEMBER(TransferPanel_qm, TypeCode))
        .op(QM_MEMBER(TransferPanel_qm, CopyCode))
        .op(QM_MEMBER(TransferPanel_qm, UseCode))
        .op(QM_MEMBER(TransferPanel_qm, Replace))
        .op(QM_MEMBER(TransferPanel_qm, KeepProgress));
}
QM_REGISTER(TransferPanel_qm);

namespace {
void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* s = o.get()) s->setActive(on);
}
void say(const Ref<Text>& t, const std::string& text) {
    if (Text* x = t.get()) x->text = text;
}
void buttonSound() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlayButtonSOund();
}
}  // namespace

std::string groupedCode(const std::string& code) {
    // Groups of at most five, as even as they come, so a code one letter past a group never
    // ends in a lone letter; more than four groups go on two lines, the first the longer.
    const std::size_t n = code.size();
    if (n == 0) return {};
    const std::size_t groups = (n + 4) / 5;
    const std::size_t base = n / groups, longer = n % groups;  // the first `longer` get one more
    const std::size_t perLine = groups <= 4 ? groups : (groups + 1) / 2;
    std::string out;
    std::size_t at = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        if (g > 0) out += (g % perLine == 0) ? '\n' : ' ';
        const std::size_t size = base + (g < longer ? 1 : 0);
        out += code.substr(at, size);
        at += size;
    }
    return out;
}

std::string TransferPanel_qm::currentCode(Engine& e) {
    return transfer::encode(transfer::readProgress(e.store()));
}

bool TransferPanel_qm::replaceWith(Engine& e, const transfer::Progress& p) {
    if (!transfer::applyProgress(e.store(), p)) return false;
    e.store().save();
    if (SoundManager* s = SoundManager::instance.get()) {
        s->SetMusicSource();
        s->SetSoundSource();
    }
    e.scenes().load("MainMenu");
    return true;
}

void TransferPanel_qm::onDestroy() {
    if (SceneObject* p = panel.get(); p && p->activeInHierarchy()) engine().device().endText();
}

void TransferPanel_qm::Open() {
    buttonSound();
    entered.clear();
    pending_.reset();
    say(codeText, groupedCode(currentCode(engine())));
    say(message, "");
    showEntry();
    show(confirm, false);
    show(panel, true);
}

void TransferPanel_qm::Close() {
    buttonSound();
    engine().device().endText();
    show(confirm, false);
    show(panel, false);
}

void TransferPanel_qm::showEntry() {
    say(entryText, entered.empty() ? "Tap here to type a code" : groupedCode(transfer::normalise(entered)));
}

void TransferPanel_qm::TypeCode() {
    say(message, "");
    Ref<TransferPanel_qm> self(*this);
    engine().device().askText("Transfer code from your other phone", entered, [self](const TypedText& t) {
        TransferPanel_qm* me = self.get();
        if (!me) return;
        if (t.state == TypedText::State::Cancelled) return;
        me->entered = t.text;
        me->showEntry();
        if (t.state == TypedText::State::Done) me->UseCode();
    });
}

void TransferPanel_qm::CopyCode() {
    buttonSound();
    engine().device().copyText(currentCode(engine()));
    say(message, "Code copied");
}

void TransferPanel_qm::UseCode() {
    engine().device().endText();
    showEntry();
    pending_ = transfer::decode(entered);
    if (!pending_) {
        say(message, std::string(transfer::kNotValid));
        debugLog("transfer: " + std::string(transfer::kNotValid));
        return;
    }
    say(message, "");
    say(question, transfer::replaceQuestion(*pending_));
    show(confirm, true);
}

void TransferPanel_qm::Replace() {
    if (!pending_) return;
    buttonSound();
    if (!replaceWith(engine(), *pending_)) {
        show(confirm, false);
        say(message, "Progress could not be replaced");
        return;
    }
    show(confirm, false);
    show(panel, false);
}

void TransferPanel_qm::KeepProgress() {
    buttonSound();
    pending_.reset();
    show(confirm, false);
}

}  // namespace qm
