// Control channel to the simulated logger (sim/zvsim.py) over 127.0.0.1.
#pragma once

#include <stdint.h>
#include <string>
#include <vector>

class SimClient
{
public:
    explicit SimClient(int port);
    ~SimClient();
    bool Connected() const { return m_sock != ~uintptr_t(0); }

    // Sends one command line; returns the answer line ("OK ..." or "ERR ...").
    std::string Cmd(const std::string& line);
    void Reset() { Cmd("RESET"); }
    void Set(const std::string& key, const std::string& value) { Cmd("SET " + key + " " + value); }
    std::string Get(const std::string& key);
    void Reply(const std::string& prefix, const std::string& bodies) { Cmd("REPLY " + prefix + " " + bodies); }
    void Fault(const std::string& args) { Cmd("FAULT " + args); }
    std::vector<std::string> Transcript();
    void Clear() { Cmd("CLEAR"); }
    // Writes bytes into the simulated flash at addr.
    bool Image(uint32_t addr, const std::vector<uint8_t>& bytes);
    // Ends a command waiting on another thread (its answer is an error).
    void Abort();

private:
    std::string ReadLine();
    uintptr_t m_sock;
    std::string m_buf;
};
