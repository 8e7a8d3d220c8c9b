/*
 * Runs the socket wrapper against real loopback connections: transfer, close, timeouts, address
 * reuse, descriptor ownership and waking a blocked thread. Connected supplies a listener and both
 * ends of one connection, driven from a single thread. Failures are reported through return
 * values, with the cause in net::LastError, which is read before another socket call can replace
 * it. The last test also checks that waiting on a socket and virtual time do not disturb each
 * other.
 */
#include "platform/net/Tcp.h"

#include "platform/ce/Clock.h"
#include "platform/ce/Thread.h"

#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

struct Pair {
    net::Socket listener;
    net::Socket client;
    net::Socket server;
    uint16_t port = 0;
};

Pair Connected() {
    Pair pair;
    std::string error;
    // Port 0 lets the system choose a free port, which comes back in pair.port, so tests do not
    // collide on a fixed number.
    pair.listener = net::Listen("127.0.0.1", 0, 8, &pair.port, &error);
    EXPECT_TRUE(pair.listener.IsValid()) << error;
    // Connecting before Accept works in one thread because the system completes the handshake and
    // queues the connection in the backlog.
    pair.client = net::Connect("127.0.0.1", pair.port, 5000, &error);
    EXPECT_TRUE(pair.client.IsValid()) << error;
    EXPECT_EQ(net::WaitReadable(pair.listener.Fd(), 5000), net::Ready::Yes);
    std::string peer;
    uint16_t peerPort = 0;
    pair.server = net::Accept(pair.listener, &peer, &peerPort);
    EXPECT_TRUE(pair.server.IsValid());
    EXPECT_EQ(peer, "127.0.0.1");
    EXPECT_NE(peerPort, 0);
    return pair;
}

TEST(Tcp, LoopbackRoundTripAndPeerClose) {
    Pair pair = Connected();
    EXPECT_NE(pair.port, 0);
    const std::string request = "IDN?\r\n";
    ASSERT_TRUE(net::SendAll(pair.client, request.data(), request.size(), 1000));
    char buffer[1024];
    ASSERT_EQ(net::WaitReadable(pair.server.Fd(), 5000), net::Ready::Yes);
    ptrdiff_t got = net::Receive(pair.server, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)), request);

    EXPECT_EQ(net::WaitReadable(pair.server.Fd(), 20), net::Ready::TimedOut);
    pair.client.Close();
    // A closed peer makes the socket readable; Receive then returns 0, which tells the end of the
    // stream from the silence that timed out above.
    ASSERT_EQ(net::WaitReadable(pair.server.Fd(), 5000), net::Ready::Yes);
    EXPECT_EQ(net::Receive(pair.server, buffer, sizeof buffer), 0);
}

// Writing to a peer that went away must fail, not kill the program with SIGPIPE.
TEST(Tcp, SendToClosedPeerFailsQuietly) {
    Pair pair = Connected();
    pair.client.Close();
    std::string block(65536, 'x');
    bool failed = false;
    // The first sends may succeed, as the system buffers them before it learns that the peer is
    // gone, so the loop writes until one fails. Which of the two errors appears depends on timing.
    for (int i = 0; i < 100 && !failed; ++i) {
        failed = !net::SendAll(pair.server, block.data(), block.size(), 1000);
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(net::LastError() == EPIPE || net::LastError() == ECONNRESET) << net::LastError();
}

TEST(Tcp, FullBufferOfNonBlockingSocketAndSendTimeout) {
    Pair pair = Connected();
    ASSERT_TRUE(net::SetNonBlocking(pair.server, true));
    std::string block(65536, 'x');
    ptrdiff_t sent = 0;
    // Nobody reads the other end, so the buffers fill up. Partial sends are not negative and keep
    // the loop going; 1000 blocks of 64 KiB are far more than the buffers are expected to take.
    for (int i = 0; i < 1000 && sent >= 0; ++i) {
        sent = net::Send(pair.server, block.data(), block.size());
    }
    EXPECT_EQ(sent, -1);
    EXPECT_TRUE(net::LastError() == EAGAIN || net::LastError() == EWOULDBLOCK);
    // The buffer is still full, so SendAll waits out its 20 ms and reports a timeout instead of
    // EAGAIN.
    EXPECT_FALSE(net::SendAll(pair.server, block.data(), block.size(), 20));
    EXPECT_EQ(net::LastError(), ETIMEDOUT);
}

TEST(Tcp, ListenReusesAddressAndReportsFailures) {
    uint16_t port = 0;
    {
        Pair pair = Connected();
        port = pair.port;
        pair.server.Close(); // the server side closes first: its end waits in TIME_WAIT
    }
    std::string error;
    uint16_t again = 0;
    // Without address reuse, the connection in TIME_WAIT would make this bind fail. Reuse must
    // still not let a second live listener share the port, which is checked next.
    net::Socket relisten = net::Listen("127.0.0.1", port, 8, &again, &error);
    EXPECT_TRUE(relisten.IsValid()) << error;
    EXPECT_EQ(again, port);

    net::Socket second = net::Listen("127.0.0.1", port, 8, nullptr, &error);
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(net::LastError(), EADDRINUSE);
    EXPECT_FALSE(net::Listen("999.0.0.1", 0, 8, nullptr, &error).IsValid());
    EXPECT_FALSE(error.empty());

    relisten.Close();
    EXPECT_FALSE(net::Connect("127.0.0.1", port, 1000, &error).IsValid());
}

TEST(Tcp, SocketIsNeverClosedTwice) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The wrapper takes over any descriptor, so a pipe end serves and no network is needed.
    net::Socket first(fds[0]);
    net::Socket moved(std::move(first));
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(moved.Close());
    EXPECT_FALSE(moved.Close());
    // The number is free again; a later descriptor of that number must survive.
    int reused = ::dup(fds[1]);
    // dup returns the lowest free number: if the pipe got 5 and 6, closing 5 makes it return 5. A
    // stale Socket closing again would hit this new descriptor.
    ASSERT_EQ(reused, fds[0]);
    moved.Close();
    first.Close();
    EXPECT_NE(::fcntl(reused, F_GETFD), -1);
    ::close(reused);
    ::close(fds[1]);
}

TEST(Tcp, ShutdownWakesAThreadWaitingOnTheListener) {
    uint16_t port = 0;
    net::Socket listener = net::Listen("127.0.0.1", 0, 8, &port);
    ASSERT_TRUE(listener.IsValid());
    std::atomic<int> result{-1};
    auto waiter = ce::Thread::Start(
        "accept", [&] { result = static_cast<int>(net::WaitReadable(listener.Fd(), 30000)); });
    // Gives the thread time to reach its wait. Shutdown, unlike Close, keeps the descriptor number
    // taken while the thread still uses it.
    ce::Sleep(20);
    listener.Shutdown();
    waiter->Join();
    // Yes means woken, not that a client has arrived, so a caller must be ready for Accept to
    // fail.
    EXPECT_EQ(result, static_cast<int>(net::Ready::Yes));
    EXPECT_FALSE(net::Accept(listener).IsValid());
}

// A thread blocked on a socket does not hold up virtual time.
TEST(Tcp, BlockedSocketThreadDoesNotStallTheVirtualClock) {
    ce::Clock::UseVirtualTime(true);
    uint16_t port = 0;
    net::Socket listener = net::Listen("127.0.0.1", 0, 8, &port);
    ASSERT_TRUE(listener.IsValid());
    auto acceptor = ce::Thread::Start("accept", [&] {
        // The short wait lets the thread notice the stop request soon; without it Join could hang.
        while (!ce::Thread::CurrentStopRequested()) {
            net::WaitReadable(listener.Fd(), 50);
        }
    });
    testing::internal::CaptureStderr();
    ce::Sleep(10000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // 10000 ms pass as exactly 10000 * 1000 microseconds although the other thread is blocked, and
    // nothing was written to stderr.
    EXPECT_EQ(ce::Clock::NowUs(), 10000000u);
    acceptor->Stop();
    acceptor->Join();
    // The clock mode is shared by the process, so it is put back once the thread has ended.
    ce::Clock::UseVirtualTime(false);
}

} // namespace
