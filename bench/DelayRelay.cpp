/*
 * Accepts connections on a loopback port the kernel picks, connects each one to the server, and
 * gives the pair a thread that forwards bytes both ways, each chunk held until its due time. The
 * listener is ready before the constructor returns, so port() is usable at once. Only the accept
 * thread appends to m_pumps while it runs. The destructor sets m_stop, joins that thread, and only
 * then joins every pump.
 */
#include "DelayRelay.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// What one recv returned, with the time it may be sent on: its arrival time plus the one-way
// delay.
struct Packet {
    Clock::time_point due;
    std::vector<char> bytes;
};

// Turns off Nagle's algorithm, so small writes leave at once and the kernel adds no delay of its
// own.
void noDelay(int fd)
{
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Returns false on a zero-byte send or on any send error other than EINTR. MSG_NOSIGNAL turns a
// write to a closed peer into an error rather than a SIGPIPE that would end the process.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Tries each resolved address in turn and closes the socket of each one that fails. Returns -1
// when resolution fails or no address connects.
int connectTo(const QString& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toLocal8Bit().constData(), QByteArray::number(port).constData(), &hints, &found) !=
        0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd >= 0) noDelay(fd);
    return fd;
}

} // namespace

// The delay each way is half the round trip, in microseconds: 80 ms becomes 80 * 500 = 40,000 us
// per direction.
DelayRelay::DelayRelay(const QString& host, int port, int roundTripMs)
    : m_host(host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : host)
    , m_serverPort(port)
    , m_halfDelayUs(roundTripMs * 500)
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0) throw std::runtime_error("relay: no socket");
    const int one = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 64) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(m_listener);
        throw std::runtime_error("relay: cannot listen");
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

DelayRelay::~DelayRelay()
{
    m_stop = true;
    if (m_acceptor.joinable()) m_acceptor.join();
    for (std::thread& t : m_pumps)
        if (t.joinable()) t.join();
    close(m_listener);
}

void DelayRelay::acceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0) continue;
        noDelay(client);
        const int server = connectTo(m_host, m_serverPort);
        // When the server cannot be reached, the client is simply closed and sees a dropped
        // connection.
        if (server < 0) {
            close(client);
            continue;
        }
        m_pumps.emplace_back([this, client, server] { pump(client, server); });
    }
}

// Both directions of one connection: what arrives is queued with its due time, and whatever is due
// is sent on. A side that closes is closed on the other once its queue has drained.
void DelayRelay::pump(int client, int server)
{
    const int fds[2] = {client, server};
    std::deque<Packet> queues[2]; // [0] client → server, [1] server → client
    bool open[2] = {true, true};
    std::vector<char> buffer(64 * 1024);
    const auto delay = std::chrono::microseconds(m_halfDelayUs);
    while (!m_stop) {
        const Clock::time_point now = Clock::now();
        for (int d = 0; d < 2; ++d) {
            while (!queues[d].empty() && queues[d].front().due <= now) {
                const Packet& p = queues[d].front();
                // A failed write marks this direction closed, so its source is no longer read;
                // later due packets are still tried and popped.
                if (!writeAll(fds[1 - d], p.bytes.data(), p.bytes.size())) open[d] = false;
                queues[d].pop_front();
            }
        }
        // The pair ends once either direction is closed with its queue empty, so a side that hangs
        // up right after a request still has that request delivered.
        if ((!open[0] && queues[0].empty()) || (!open[1] && queues[1].empty())) break;

        // The wait runs to the earliest due packet but never past 100 ms, so m_stop is checked
        // that often: a packet due in 30 ms gives a 30 ms timeout.
        Clock::time_point next = now + std::chrono::milliseconds(100);
        for (const auto& q : queues)
            if (!q.empty() && q.front().due < next) next = q.front().due;
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(next - now);
        timespec timeout{time_t(wait.count() / 1000000000), long(wait.count() % 1000000000)};
        pollfd p[2] = {{client, short(open[0] ? POLLIN : 0), 0}, {server, short(open[1] ? POLLIN : 0), 0}};
        if (ppoll(p, 2, &timeout, nullptr) <= 0) continue;
        for (int d = 0; d < 2; ++d) {
            if (!open[d] || !(p[d].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = recv(fds[d], buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                open[d] = false;
                continue;
            }
            queues[d].push_back(
                {Clock::now() + delay, std::vector<char>(buffer.begin(), buffer.begin() + n)});
        }
    }
    close(client);
    close(server);
}
