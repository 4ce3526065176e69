#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kestrova::test {

// Runs a program (no shell) with its output discarded; true when it exits with 0.
bool runQuietly(const std::vector<std::string>& argv);

// Makes a throwaway CA in folder: <name>.pem and <name>.key.
bool makeCa(const std::filesystem::path& folder, const std::string& name);

// A real HTTPS server on 127.0.0.1 (https_test_server.py) with a certificate for that address,
// signed by a CA made for it. It answers every request with the answer last set and remembers
// what it was asked. The process is ended by its id when the object goes.
class LocalHttpsServer {
  public:
    struct Request {
        std::string path;
        std::map<std::string, std::string> headers; // names in lower case
    };
    struct Answer {
        Answer(std::string body_ = {}, int status_ = 200, std::string mode_ = "normal")
            : body(std::move(body_)), status(status_), mode(std::move(mode_)) {}
        std::string body;
        int status;
        std::string mode;   // normal, stall, close, silent, service (fresh random bytes)
        std::string prefix; // sent once before the body
        int repeat = 1;     // times the body is sent
    };

    explicit LocalHttpsServer(std::filesystem::path folder);
    ~LocalHttpsServer();
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    bool running() const { return port_ != 0; }
    std::string address() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string caFile() const { return (folder_ / "ca.pem").string(); }

    void setAnswer(const Answer& answer);
    std::vector<Request> requests() const;

  private:
    std::filesystem::path folder_;
    int pid_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 that nothing listens on.
int closedPort();

} // namespace kestrova::test
