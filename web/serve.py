"""Serves the built page (scripts/web.sh serve): SITE PORT [CERT.pem] [local].
Plain HTTP on PORT; with a certificate also HTTPS on PORT+1, since a phone's browser reports its
tilt only to a secure page (127.0.0.1 counts as one, a network address over HTTP does not).
Prints the addresses to open, on this machine and from a phone on the same network."""
import functools
import http.server
import ssl
import subprocess
import threading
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


rest = sys.argv[3:]
local = "local" in rest
cert = next((a for a in rest if a.endswith(".pem")), None)
bind = "127.0.0.1" if local else "0.0.0.0"
handler = functools.partial(Handler, directory=site)
server = http.server.ThreadingHTTPServer((bind, port), handler)
secure = None
if cert:
    secure = http.server.ThreadingHTTPServer((bind, port + 1), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    threading.Thread(target=secure.serve_forever, daemon=True).start()
print(f"web: serving {site}")
print(f"web: on this machine: http://127.0.0.1:{port}/", flush=True)
if not local:
    host = lan_address() or "<this machine's address>"
    print(f"web: on a phone on the same network: http://{host}:{port}/", flush=True)
    if secure:
        print(f"web: with tilt steering: https://{host}:{port + 1}/ "
              "(a certificate made here: accept the browser's warning once)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
