// The VTK viewer the turning grid's frames are set against (bench/vtk_frames.py), reached over a loopback
// connection.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace bench {

// The VTK viewer, a native program on the same display, answering over a loopback connection: one frame per
// request, timed there from its Render call to the finished frame.
class VtkPeer {
public:
    bool Connect(int port) {
        WSADATA data;
        if (port <= 0 || WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
        started_ = true;
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<u_short>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket_ == INVALID_SOCKET || ::connect(socket_, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0) {
            std::fprintf(stderr, "VTK viewer on port %d not reached\n", port);
            Close();
            return false;
        }
        return true;
    }
    bool Connected() const { return socket_ != INVALID_SOCKET; }
    // The peer builds the same grid and draws its first frames (also in its depth-peeling window where
    // peeled); false when it cannot.
    bool Scene(uint32_t bars, bool peeled = false) {
        return Ask("scene " + std::to_string(bars) + (peeled ? " peeled" : "")) == "ok";
    }
    // Milliseconds of one frame at this angle (with depth peeling where peeled), negative when none was had.
    double Frame(float angle, bool peeled = false) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.6f", peeled ? "peeled" : "frame", angle);
        const std::string answer = Ask(text);
        double ms = -1;
        return std::sscanf(answer.c_str(), "%lf", &ms) == 1 ? ms : -1;
    }
    ~VtkPeer() {
        if (Connected()) Ask("quit");
        Close();
    }

private:
    std::string Ask(const std::string &request) {
        if (!Connected()) return "";
        const std::string line = request + "\n";
        if (::send(socket_, line.data(), static_cast<int>(line.size()), 0) != static_cast<int>(line.size())) {
            Close();
            return "";
        }
        std::string answer;
        char c;
        while (::recv(socket_, &c, 1, 0) == 1) {
            if (c == '\n') return answer;
            answer += c;
        }
        Close();
        return "";
    }
    void Close() {
        if (socket_ != INVALID_SOCKET) closesocket(socket_);
        socket_ = INVALID_SOCKET;
        if (started_) WSACleanup();
        started_ = false;
    }
    SOCKET socket_ = INVALID_SOCKET;
    bool started_ = false;
};

}  // namespace bench
