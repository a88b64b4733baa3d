/*
 * Exchanges text lines with the simulator over a loopback TCP connection. Each command is sent and
 * its answer line read before the call returns; bytes received beyond that line wait in m_buf for
 * the next read. Without a connection m_sock keeps its all-ones value, and Cmd and Image fail
 * without sending.
 */
#include "SimClient.h"

#include <winsock2.h>
#include <ws2tcpip.h>

SimClient::SimClient(int port) : m_sock(~uintptr_t(0))
{
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    // The simulator may still be starting: up to 50 tries with 100 ms pauses, each on a fresh
    // socket.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(u_short(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, (sockaddr*)&a, sizeof(a)) == 0)
        {
            m_sock = uintptr_t(s);
            return;
        }
        closesocket(s);
        Sleep(100);
    }
}

SimClient::~SimClient()
{
    if (Connected())
        closesocket(SOCKET(m_sock));
    WSACleanup();
}

std::string SimClient::ReadLine()
{
    for (;;)
    {
        size_t nl = m_buf.find('\n');
        if (nl != std::string::npos)
        {
            std::string line = m_buf.substr(0, nl);
            m_buf.erase(0, nl + 1);
            return line;
        }
        char tmp[4096];
        // One recv may bring part of a line or several lines, hence the loop and the buffer.
        int n = recv(SOCKET(m_sock), tmp, sizeof(tmp), 0);
        if (n <= 0)
            return "ERR closed";
        m_buf.append(tmp, size_t(n));
    }
}

std::string SimClient::Cmd(const std::string& line)
{
    if (!Connected())
        return "ERR not connected";
    std::string l = line + "\n";
    send(SOCKET(m_sock), l.data(), int(l.size()), 0);
    return ReadLine();
}

std::string SimClient::Get(const std::string& key)
{
    std::string r = Cmd("GET " + key);
    // Drops the leading "OK ", so "OK 1" gives "1".
    return r.size() > 3 ? r.substr(3) : "";
}

std::vector<std::string> SimClient::Transcript()
{
    std::vector<std::string> out;
    std::string head = Cmd("TRANSCRIPT");
    if (head.compare(0, 3, "OK ") != 0)
        return out;
    int n = atoi(head.c_str() + 3);
    // All announced lines must be read, or the next command would take one for its answer.
    for (int i = 0; i < n; ++i)
        out.push_back(ReadLine());
    return out;
}

bool SimClient::Image(uint32_t addr, const std::vector<uint8_t>& bytes)
{
    if (!Connected())
        return false;
    std::string head = "IMAGE " + std::to_string(addr) + " " + std::to_string(bytes.size()) + "\n";
    send(SOCKET(m_sock), head.data(), int(head.size()), 0);
    size_t sent = 0;
    while (sent < bytes.size())
    {
        // send may accept only part of the bytes.
        int n = send(SOCKET(m_sock), (const char*)bytes.data() + sent, int(bytes.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return ReadLine() == "OK";
}

void SimClient::Abort()
{
    // Wakes a blocked recv but keeps the handle valid; the destructor closes it.
    if (Connected())
        shutdown(SOCKET(m_sock), SD_BOTH);
}
