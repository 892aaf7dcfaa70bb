#include "HeldInput.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

struct HeldCall {
    QPointer<QWidget> target;
    std::function<void()> call;
};

int holdDepth = 0;
std::vector<HeldCall> held;

void deliver(QWidget* target, std::function<void()> call);

void post(QWidget* target, std::function<void()> call)
{
    // Queued on the target, so a target destroyed meanwhile takes its call with it.
    QMetaObject::invokeMethod(
        target, [target, call = std::move(call)]() mutable { deliver(target, std::move(call)); },
        Qt::QueuedConnection);
}

bool blockedByModal(const QWidget* target)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != target->window();
}

void deliver(QWidget* target, std::function<void()> call)
{
    // Posted events reach a pause's own loop, which a click never does: hold the call
    // until a loop that takes input comes round.
    if (holdDepth > 0) {
        held.push_back(HeldCall{target, std::move(call)});
        return;
    }
    if (!target->isEnabled() || blockedByModal(target))
        return;
    call();
}

} // namespace

void postAsInput(QWidget* target, std::function<void()> call)
{
    post(target, std::move(call));
}

InputHold::InputHold()
{
    ++holdDepth;
}

InputHold::~InputHold()
{
    if (--holdDepth > 0)
        return;
    // Posted again in their order; one that comes round inside the next pause is held again.
    std::vector<HeldCall> released;
    released.swap(held);
    for (HeldCall& h : released)
        if (h.target)
            post(h.target, std::move(h.call));
}
