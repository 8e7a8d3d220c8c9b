#include "remote/RemoteServer.h"

#include "remote/BinaryFrame.h"
#include "support/RemoteClient.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Kind = RemoteMessage::Kind;

// The server with a stand-in for the UI thread: messages are taken as the window would.
class ServerFixture : public ::testing::Test {
protected:
    void Start(RemoteCut cut) {
        ASSERT_EQ(server.Start("127.0.0.1", 0, cut, [this] { Notify(); }), RemoteServer::kStarted);
        ASSERT_NE(server.BoundPort(), 0);
    }

    void Notify() {
        std::lock_guard<std::mutex> guard(mutex);
        ++notifications;
        cv.notify_all();
    }

    std::optional<RemoteMessage> Next(std::chrono::milliseconds timeout = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            RemoteMessage m;
            if (server.TakeMessage(&m)) {
                return m;
            }
            std::unique_lock<std::mutex> lock(mutex);
            if (cv.wait_until(lock, deadline) == std::cv_status::timeout) {
                RemoteMessage late;
                return server.TakeMessage(&late) ? std::optional(late) : std::nullopt;
            }
        }
    }

    // The next message of that kind, skipping others.
    std::optional<RemoteMessage> NextOf(Kind kind) {
        for (auto m = Next(); m; m = Next()) {
            if (m->kind == kind) {
                return m;
            }
        }
        return std::nullopt;
    }

    uint32_t Connect(RemoteClient& client) {
        client = RemoteClient(server.BoundPort());
        EXPECT_TRUE(client.IsConnected());
        auto m = NextOf(Kind::Connected);
        EXPECT_TRUE(m.has_value());
        return m ? m->connection : 0;
    }

    RemoteServer server;
    std::mutex mutex;
    std::condition_variable cv;
    int notifications = 0;
};

std::vector<uint8_t> Frame(uint32_t command, size_t payloadBytes, uint8_t fill = 0x5A) {
    return BuildPacket(command, std::vector<uint8_t>(payloadBytes, fill));
}

TEST_F(ServerFixture, FramesAreCutWhateverTheSegmentsAndCarryTheirConnection) {
    Start(RemoteCut::BinaryFrames);
    RemoteClient client;
    const uint32_t id = Connect(client);
    ASSERT_NE(id, 0u);

    const auto first = Frame(kCommandStartTest, 48, 1);
    const auto second = Frame(kCommandStopTest, 4, 2);
    ASSERT_TRUE(client.SendInSegments(first, 1));
    auto m = NextOf(Kind::Data);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->connection, id);
    EXPECT_EQ(m->bytes, first);

    // Two frames in one write, then a short bogus one (declares 40) before a valid one.
    std::vector<uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    std::vector<uint8_t> bogus(56, 0);
    bogus[16] = 40;
    both.insert(both.end(), bogus.begin(), bogus.end());
    both.insert(both.end(), second.begin(), second.end());
    ASSERT_TRUE(client.Send(both));
    for (const auto& expected : {first, second, second}) {
        m = NextOf(Kind::Data);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->bytes, expected);
    }

    ASSERT_TRUE(server.Send(id, BuildReply(0)));
    auto reply = client.ReceiveFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyCode(*reply), 0);
}

TEST_F(ServerFixture, AnOverlongDeclaredFrameEndsOnlyThatConnection) {
    Start(RemoteCut::BinaryFrames);
    RemoteClient good;
    RemoteClient bad;
    const uint32_t goodId = Connect(good);
    const uint32_t badId = Connect(bad);
    EXPECT_NE(goodId, badId);

    std::vector<uint8_t> huge(56, 0);
    huge[19] = 0x80; // 2^31
    ASSERT_TRUE(bad.Send(huge));
    auto gone = NextOf(Kind::Disconnected);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->connection, badId);
    EXPECT_TRUE(bad.ClosedByPeer(5000));
    EXPECT_FALSE(server.Send(badId, BuildReply(4)));

    const auto frame = Frame(kCommandStopTest, 4);
    ASSERT_TRUE(good.Send(frame));
    auto m = NextOf(Kind::Data);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->connection, goodId);
    EXPECT_TRUE(server.Send(goodId, BuildReply(5)));
    auto reply = good.ReceiveFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyCode(*reply), 5);
}

TEST_F(ServerFixture, TextChunksArriveAsTheyWereReceived) {
    Start(RemoteCut::TextChunks);
    RemoteClient client;
    const uint32_t id = Connect(client);
    ASSERT_TRUE(client.Send(std::string("ALA?\r\n")));
    auto m = NextOf(Kind::Data);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->connection, id);
    EXPECT_EQ(std::string(m->bytes.begin(), m->bytes.end()), "ALA?\r\n");
    // A chunk longer than 1024 bytes comes in pieces of at most 1024.
    ASSERT_TRUE(client.Send(std::string(3000, 'x')));
    size_t total = 0;
    while (total < 3000) {
        m = NextOf(Kind::Data);
        ASSERT_TRUE(m);
        EXPECT_LE(m->bytes.size(), 1024u);
        total += m->bytes.size();
    }
    EXPECT_EQ(total, 3000u);
}

TEST_F(ServerFixture, MoreClientsThanTheCapAreClosedAtOnce) {
    Start(RemoteCut::BinaryFrames);
    std::vector<RemoteClient> clients(RemoteServer::kMaxConnections);
    for (RemoteClient& c : clients) {
        Connect(c);
    }
    RemoteClient extra(server.BoundPort());
    ASSERT_TRUE(extra.IsConnected()); // the kernel accepts; the server closes it
    EXPECT_TRUE(extra.ClosedByPeer(5000));
    EXPECT_EQ(server.ConnectionCount(), RemoteServer::kMaxConnections);

    // A place that frees up is taken by the next client.
    clients[0].Close();
    ASSERT_TRUE(NextOf(Kind::Disconnected));
    for (int i = 0; i < 100 && server.ConnectionCount() == RemoteServer::kMaxConnections; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    RemoteClient next;
    Connect(next);
    ASSERT_TRUE(next.Send(Frame(kCommandStopTest, 4)));
    EXPECT_TRUE(NextOf(Kind::Data));
}

// A client that does not read: the UI never waits, frames are replaced by newer ones, and
// every reply still arrives, in order.
TEST_F(ServerFixture, ASlowReaderGetsEveryReplyAndTheNewestFrames) {
    Start(RemoteCut::BinaryFrames);
    RemoteClient slow;
    const uint32_t id = Connect(slow);
    constexpr int kFrames = 300;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        std::vector<uint8_t> payload(64 * 1024, 0);
        payload[0] = static_cast<uint8_t>(i);
        payload[1] = static_cast<uint8_t>(i >> 8);
        ASSERT_TRUE(
            server.Send(id, BuildPacket(kCommandTraceFrame, payload), RemoteSendKind::TraceFrame));
        if (i % 50 == 0) {
            ASSERT_TRUE(server.Send(id, BuildReply(i)));
        }
    }
    ASSERT_TRUE(server.Send(id, BuildReply(-1)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);

    std::vector<int32_t> replies;
    int frames = 0;
    int lastFrame = -1;
    while (replies.empty() || replies.back() != -1) {
        auto f = slow.ReceiveFrame();
        ASSERT_TRUE(f);
        if (auto code = ReplyCode(*f)) {
            replies.push_back(*code);
        } else {
            ASSERT_EQ(FrameCommand(*f), kCommandTraceFrame);
            const std::vector<uint8_t> p = FramePayload(*f);
            const int mark = p[0] | p[1] << 8;
            EXPECT_GT(mark, lastFrame);
            lastFrame = mark;
            ++frames;
        }
    }
    EXPECT_EQ(replies, (std::vector<int32_t>{0, 50, 100, 150, 200, 250, -1}));
    EXPECT_LT(frames, kFrames);
    EXPECT_EQ(lastFrame, kFrames - 1);
}

TEST_F(ServerFixture, RepliesThatPileUpDropTheClient) {
    Start(RemoteCut::BinaryFrames);
    RemoteClient stuck;
    const uint32_t id = Connect(stuck);
    const std::vector<uint8_t> payload(256 * 1024, 7);
    bool refused = false;
    for (int i = 0; i < 200 && !refused; ++i) {
        refused = !server.Send(id, BuildPacket(kCommandResult, payload));
    }
    EXPECT_TRUE(refused);
    auto gone = NextOf(Kind::Disconnected);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->connection, id);
    EXPECT_FALSE(server.Send(id, BuildReply(0)));
}

TEST_F(ServerFixture, StopWithClientsSendsWhatWasQueuedAndEndsPromptly) {
    Start(RemoteCut::BinaryFrames);
    RemoteClient a;
    RemoteClient b;
    const uint32_t idA = Connect(a);
    Connect(b);
    ASSERT_TRUE(server.Send(idA, BuildReply(103)));
    const auto started = std::chrono::steady_clock::now();
    server.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
    EXPECT_FALSE(server.Running());
    EXPECT_EQ(server.ConnectionCount(), 0u);
    auto reply = a.ReceiveFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyCode(*reply), 103);
    EXPECT_TRUE(a.ClosedByPeer(2000));
    EXPECT_TRUE(b.ClosedByPeer(2000));
    EXPECT_FALSE(server.Send(idA, BuildReply(0)));

    // It starts again.
    Start(RemoteCut::BinaryFrames);
    RemoteClient c;
    EXPECT_NE(Connect(c), 0u);
}

TEST_F(ServerFixture, SendToAClientThatLeftSendsNothing) {
    Start(RemoteCut::BinaryFrames);
    RemoteClient client;
    const uint32_t id = Connect(client);
    client.Close();
    auto gone = NextOf(Kind::Disconnected);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->connection, id);
    EXPECT_FALSE(server.Send(id, BuildReply(0)));
    EXPECT_FALSE(server.Send(12345, BuildReply(0)));
}

TEST(RemoteServer, ReportsABindFailure) {
    RemoteServer first;
    ASSERT_EQ(first.Start("127.0.0.1", 0, RemoteCut::BinaryFrames, {}), RemoteServer::kStarted);
    RemoteServer second;
    std::string error;
    EXPECT_EQ(second.Start("127.0.0.1", first.BoundPort(), RemoteCut::BinaryFrames, {}, &error),
              RemoteServer::kBindFailed);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(second.Running());
}

} // namespace
