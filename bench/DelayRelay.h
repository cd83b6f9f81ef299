#pragma once

#include <atomic>
#include <QString>
#include <thread>
#include <vector>

// A relay between the bench and the server that holds every packet for half of a round-trip time in
// each direction, as a restaurant's Wi-Fi would. Packets wait in a queue and are released at their
// own due time, so a burst is delayed once, not once per packet.
class DelayRelay {
public:
    // Listens on 127.0.0.1 at a free port and forwards each connection to host:port.
    DelayRelay(const QString& host, int port, int roundTripMs);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    int port() const { return m_port; }

private:
    void acceptLoop();
    void pump(int client, int server);

    QString m_host;
    int m_serverPort;
    int m_halfDelayUs;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_pumps;
};
