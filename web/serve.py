"""Serves the built page (scripts/web.sh serve): the folder to serve and the port as arguments.
Prints the addresses to open, on this machine and from a phone on the same network."""
import functools
import http.server
import subprocess
import sys

site, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def end_headers(self):
        # A new build is picked up on reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def lan_address():
    # This machine's first network address other than the loopback.
    try:
        out = subprocess.run(["hostname", "-I"], capture_output=True, text=True).stdout.split()
    except OSError:
        out = []
    return next((a for a in out if ":" not in a and not a.startswith("127.")), None)


bind = "127.0.0.1" if len(sys.argv) > 3 and sys.argv[3] == "local" else "0.0.0.0"
server = http.server.ThreadingHTTPServer((bind, port), functools.partial(Handler, directory=site))
print(f"web: serving {site}")
print(f"web: on this machine: http://127.0.0.1:{port}/", flush=True)
if bind == "0.0.0.0":
    ip = lan_address()
    print(f"web: on a phone on the same network: http://{ip or '<this machine>'}:{port}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
