#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include "engine/engine_export.h"

namespace zorbel::engine {

// Called with the reply bytes; an empty reply means nobody handled the message.
using BinaryReply = std::function<void(const QByteArray& reply)>;
using BinaryMessageHandler = std::function<void(const QByteArray& message, BinaryReply reply)>;

// One end of the host <-> application message pipe. A message sent on one end reaches the
// handler registered for its channel on the other end. Handlers and replies always run later on
// the event loop, never from inside send(), so a handler may safely send in turn.
class ZORBEL_ENGINE_EXPORT BinaryMessenger : public QObject {
    Q_OBJECT
public:
    // Creates two connected ends; each owns nothing of the other.
    static std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>> createPair();
    ~BinaryMessenger() override;

    void send(const std::string& channel, const QByteArray& message, BinaryReply onReply = {});
    // An empty handler removes the channel's handler.
    void setMessageHandler(const std::string& channel, BinaryMessageHandler handler);
    bool hasHandler(const std::string& channel) const { return _handlers.count(channel) != 0; }

private:
    BinaryMessenger() = default;
    void deliver(const std::string& channel, const QByteArray& message, BinaryReply onReply);

    QPointer<BinaryMessenger> _peer;
    std::unordered_map<std::string, BinaryMessageHandler> _handlers;
};

}  // namespace zorbel::engine
