/*
 * Carries byte messages between two linked endpoints, with Qt's event queue between them. send()
 * queues a call to deliver() on the peer, which looks up the channel's handler, and the answer is
 * queued again on the sender. Neither handler nor reply callback therefore runs inside send(), and
 * both sides need a running event loop.
 */
#include "engine/binary_messenger.h"

#include <QMetaObject>

namespace zorbel::engine {
namespace {

// With context as the receiver, Qt discards the queued call if that object is destroyed first.
void postReply(QObject* context, BinaryReply onReply, QByteArray reply) {
    if (!onReply) return;
    QMetaObject::invokeMethod(
        context, [onReply = std::move(onReply), reply = std::move(reply)] { onReply(reply); }, Qt::QueuedConnection);
}

}  // namespace

std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>> BinaryMessenger::createPair() {
    std::unique_ptr<BinaryMessenger> a(new BinaryMessenger);
    std::unique_ptr<BinaryMessenger> b(new BinaryMessenger);
    a->_peer = b.get();
    b->_peer = a.get();
    return {std::move(a), std::move(b)};
}

BinaryMessenger::~BinaryMessenger() = default;

void BinaryMessenger::send(const std::string& channel, const QByteArray& message, BinaryReply onReply) {
    QPointer<BinaryMessenger> peer = _peer;
    QPointer<BinaryMessenger> self = this;
    if (!peer) {
        // A missing peer is answered like a channel without a handler, with an empty reply.
        postReply(this, std::move(onReply), {});
        return;
    }
    // The reply is handed back through the sender, so it is dropped if the sender is gone.
    BinaryReply guardedReply;
    if (onReply) {
        guardedReply = [self, onReply = std::move(onReply)](const QByteArray& reply) {
            if (self) postReply(self, onReply, reply);
        };
    }
    QMetaObject::invokeMethod(
        peer, [peer, channel, message, guardedReply] { peer->deliver(channel, message, guardedReply); },
        Qt::QueuedConnection);
}

void BinaryMessenger::deliver(const std::string& channel, const QByteArray& message, BinaryReply onReply) {
    const auto it = _handlers.find(channel);
    if (it == _handlers.end()) {
        if (onReply) onReply({});
        return;
    }
    // A handler must answer at most once; a second answer is ignored.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared because copies of this callback must count as one: after any copy has
    // answered, the others do nothing.
    BinaryReply once = [answered, onReply](const QByteArray& reply) {
        if (*answered) return;
        *answered = true;
        if (onReply) onReply(reply);
    };
    const BinaryMessageHandler handler = it->second;  // the handler may replace itself
    handler(message, once);
}

// An empty handler unregisters the channel, and later messages on it get the empty reply.
void BinaryMessenger::setMessageHandler(const std::string& channel, BinaryMessageHandler handler) {
    if (handler)
        _handlers[channel] = std::move(handler);
    else
        _handlers.erase(channel);
}

}  // namespace zorbel::engine
