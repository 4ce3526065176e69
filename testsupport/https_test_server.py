#!/usr/bin/env python3
"""A local HTTPS server for the web random service tests.

Serves every request from the answer the test last wrote to <dir>/answer.json and logs the
request (path and headers) to <dir>/requests.jsonl before answering. Listens on 127.0.0.1 at a
free port, which it writes to <dir>/port once it accepts connections.

answer.json: {"status": 200, "prefix": "", "body": "...", "repeat": 1, "mode": "normal"}
             the body sent is prefix + body repeated
modes: normal  - the body, whole
       stall   - announces more than the body, sends the body, then waits without end
       close   - announces more than the body, sends the body, then closes the connection
       silent  - reads the request and never answers
       service - answers as the random services do, with fresh random bytes for each request:
                 "nbytes=N" gets N hex pairs, "length=L&size=S" a JSON data array of L strings
                 of S hex16 blocks
"""
import argparse
import http.server
import json
import os
import socketserver
import ssl
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = "."

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(os.path.join(self.folder, "requests.jsonl"), "a", encoding="utf-8") as log:
            log.write(json.dumps({"path": self.path,
                                  "headers": {k.lower(): v for k, v in self.headers.items()}}))
            log.write("\n")
        with open(os.path.join(self.folder, "answer.json"), encoding="utf-8") as f:
            answer = json.load(f)
        mode = answer.get("mode", "normal")
        if mode == "service":
            body = self.service_body()
        else:
            body = (answer.get("prefix", "").encode("latin-1") +
                    answer.get("body", "").encode("latin-1") * answer.get("repeat", 1))
        if mode == "silent":
            time.sleep(120)
            return
        announced = len(body) + (1000 if mode in ("stall", "close") else 0)
        try:
            self.send_response(answer.get("status", 200))
            self.send_header("Content-Type", answer.get("type", "text/plain"))
            self.send_header("Content-Length", str(announced))
            self.end_headers()
            for start in range(0, len(body), 65536):
                self.wfile.write(body[start:start + 65536])
            self.wfile.flush()
            if mode == "stall":
                time.sleep(120)
            if mode == "close":
                self.close_connection = True
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True


    def service_body(self):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        if "nbytes" in query:
            data = os.urandom(int(query["nbytes"][0]))
            return " ".join("%02x" % b for b in data).encode("ascii") + b"\n"
        length = int(query.get("length", ["1"])[0])
        size = int(query.get("size", ["1"])[0])
        strings = ",".join('"%s"' % os.urandom(2 * size).hex() for _ in range(length))
        return ('{"type":"hex16","length":%d,"size":%d,"data":[%s],"success":true}'
                % (length, size, strings)).encode("ascii")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--dir", required=True)
    args = parser.parse_args()

    Handler.folder = args.dir
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port_file = os.path.join(args.dir, "port")
    with open(port_file + ".part", "w", encoding="ascii") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".part", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
