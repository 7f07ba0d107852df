// A peer that keeps trickling bytes never trips the stall limit; the total limit still ends it.
#include "app/services/http_client.h"
#include "tests/app/services/store_server.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

// Sets a thread that accepts one connection and answers with one byte every 20 ms against a client
// whose Get blocks the test. The promised 100000 bytes would take about 2000 seconds, so the
// server does not finish first. Once Get returns, stop is set before join, so that the thread's
// loop ends.
TEST(HttpClient, TotalTimeEndsATricklingTransfer)
{
    qputenv("no_proxy", "127.0.0.1");
    storetest::LoopbackListener listener(4);
    std::atomic<bool> stop{false};
    std::thread server([&] {
        const int fd = ::accept(listener.Fd(), nullptr, nullptr);
        if (fd < 0)
            return;
        char buffer[4096];
        (void)!::read(fd, buffer, sizeof buffer);
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
        (void)!::write(fd, head.constData(), head.size());
        while (!stop) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error, which ends the
            // loop, where SIGPIPE would end the process.
            if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1)
                break;
            std::this_thread::sleep_for(20ms);
        }
        ::close(fd);
    });
    svc::HttpLimits limits;
    limits.ConnectTimeout = 2000ms;
    limits.StallTimeout = 500ms;
    limits.TotalTimeout = 400ms;
    limits.PollInterval = 10ms;
    svc::HttpClient http(limits);
    QElapsedTimer clock;
    clock.start();
    const svc::HttpReply reply = http.Get(("http://" + listener.Host() + "/slow").toUtf8(), {});
    stop = true;
    server.join();
    EXPECT_FALSE(reply.Completed());
    EXPECT_EQ(reply.TransportError, "The transfer took longer than 400 ms.");
    EXPECT_LT(clock.elapsed(), 5000);
}
