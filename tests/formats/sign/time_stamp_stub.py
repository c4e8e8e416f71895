"""A time-stamp server stand-in on 127.0.0.1 for the signing tests.

Usage: time_stamp_stub.py FOLDER
Listens on a free port, which it writes to FOLDER/port. A POST to /NAME
records the request body in FOLDER/request and answers:
  /refuse    status 500
  /oversize  status 200 with 1.5 MB of base64 text
  /NAME      status 200 with the bytes of FOLDER/NAME.reply
Runs until it is terminated.
"""
import http.server
import os
import sys

folder = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(os.path.join(folder, "request"), "wb") as f:
            f.write(body)
        name = self.path.split("?")[0].strip("/")
        if name == "refuse":
            self.send_response(500)
            self.end_headers()
            return
        if name == "oversize":
            reply = b"QUFB" * (1536 * 1024 // 4)
        else:
            try:
                with open(os.path.join(folder, name + ".reply"), "rb") as f:
                    reply = f.read()
            except OSError:
                self.send_response(404)
                self.end_headers()
                return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        try:
            self.wfile.write(reply)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client stopped reading (the size limit)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
