#include "testsupport/local_https_server.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

int spawn(const std::vector<std::string>& argv, bool quiet) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ecKey() {
    return "ec_paramgen_curve:prime256v1";
}

} // namespace

bool runQuietly(const std::vector<std::string>& argv) {
    const int pid = spawn(argv, true);
    if (pid < 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool makeCa(const fs::path& folder, const std::string& name) {
    return runQuietly({"openssl", "req",
                       "-x509",   "-newkey",
                       "ec",      "-pkeyopt",
                       ecKey(),   "-nodes",
                       "-keyout", (folder / (name + ".key")).string(),
                       "-out",    (folder / (name + ".pem")).string(),
                       "-days",   "2",
                       "-subj",   "/CN=Kestrova test CA " + name,
                       "-addext", "basicConstraints=critical,CA:TRUE",
                       "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

LocalHttpsServer::LocalHttpsServer(fs::path folder) : folder_(std::move(folder)) {
    const auto file = [this](const char* name) { return (folder_ / name).string(); };
    {
        std::ofstream ext(file("server.ext"));
        ext << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
               "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n";
    }
    const bool made =
        makeCa(folder_, "ca") &&
        runQuietly({"openssl", "req", "-newkey", "ec", "-pkeyopt", ecKey(), "-nodes", "-keyout",
                    file("server.key"), "-out", file("server.csr"), "-subj", "/CN=127.0.0.1"}) &&
        runQuietly({"openssl", "x509", "-req", "-in", file("server.csr"), "-CA", file("ca.pem"),
                    "-CAkey", file("ca.key"), "-CAcreateserial", "-out", file("server.pem"),
                    "-days", "2", "-extfile", file("server.ext")});
    if (!made)
        return;
    setAnswer({});
    pid_ = spawn({KESTROVA_PYTHON3, KESTROVA_HTTPS_SERVER, "--cert", file("server.pem"), "--key",
                  file("server.key"), "--dir", folder_.string()},
                 false);
    if (pid_ < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string port = readText(folder_ / "port");
        if (!port.empty()) {
            port_ = std::stoi(port);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

LocalHttpsServer::~LocalHttpsServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

void LocalHttpsServer::setAnswer(const Answer& answer) {
    const nlohmann::json doc = {{"status", answer.status},
                                {"body", answer.body},
                                {"mode", answer.mode},
                                {"prefix", answer.prefix},
                                {"repeat", answer.repeat}};
    // Written whole and renamed, so the server never reads half of it.
    const fs::path part = folder_ / "answer.json.part";
    std::ofstream(part) << doc.dump();
    fs::rename(part, folder_ / "answer.json");
}

std::vector<LocalHttpsServer::Request> LocalHttpsServer::requests() const {
    std::vector<Request> seen;
    std::ifstream in(folder_ / "requests.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto doc = nlohmann::json::parse(line);
        Request r;
        r.path = doc.at("path").get<std::string>();
        for (const auto& [name, value] : doc.at("headers").items())
            r.headers[name] = value.get<std::string>();
        seen.push_back(std::move(r));
    }
    return seen;
}

int closedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

} // namespace kestrova::test
