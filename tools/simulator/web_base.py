"""What every web face shares: the request told in the transcript (request line, headers,
body), the answers, the servers over http and over TLS, and the self-signed certificate."""

import base64
import hashlib
import html
import http.server
import ipaddress
import json
import os
import shutil
import ssl
import subprocess
import tempfile
import urllib.parse

from simulator.transcript import CREDENTIALS_MARK, quoted

PLAIN_PAGE = """<html><head><title>Vintalo simulated router</title></head><body>
<p>{message}</p></body></html>
"""


class RequestHandler(http.server.BaseHTTPRequestHandler):
    """Tells each request in the transcript, then hands it to `route` of the face."""

    protocol_version = "HTTP/1.1"
    server_version = "VintaloSimulatedRouter/1.0"
    PAGE = PLAIN_PAGE

    def log_message(self, format, *args):
        pass                                    # our own transcript says it all

    def log_error(self, format, *args):
        self.log("error " + (format % args))

    def log(self, text):
        self.server.router.log(self.server.channel, text)

    def do_GET(self):
        self.serve("GET")

    def do_POST(self):
        self.serve("POST")

    def serve(self, method):
        self.log("request %s from %s:%d" % (self.requestline, *self.client_address[:2]))
        for name, value in self.headers.items():
            mark = ""
            if name.lower() == "authorization":
                mark = " " + CREDENTIALS_MARK
                user_password = self.basic_credentials()
                if user_password is not None:
                    mark = " (%s) %s" % (quoted(":".join(user_password).encode()),
                                         CREDENTIALS_MARK)
            self.log("header %s: %s%s" % (name, value, mark))
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0:
            return self.answer(400, "Bad Content-Length.")
        body = self.rfile.read(length) if length else b""
        if method == "POST" or length:
            mark = " " + CREDENTIALS_MARK if b"password" in body.lower() else ""
            self.log("body (%d bytes) %s%s" % (len(body), quoted(body), mark))

        url = urllib.parse.urlsplit(self.path)
        fields = urllib.parse.parse_qs(url.query)
        if method == "POST":
            fields.update(urllib.parse.parse_qs(body.decode("latin-1")))
        return self.route(method, url, lambda name: fields.get(name, [""])[0], body)

    def route(self, method, url, field, body):
        return self.answer(404, "No such page.")

    def basic_credentials(self):
        """The user and password of an "Authorization: Basic" header (their bytes read as
        Latin-1), or None."""
        scheme, _, value = self.headers.get("Authorization", "").partition(" ")
        if scheme.lower() != "basic":
            return None
        try:
            decoded = base64.b64decode(value.strip(), validate=True).decode("latin-1")
        except ValueError:
            return None
        user, _, password = decoded.partition(":")
        return user, password

    def answer(self, code, message, headers=(), page=None):
        location = dict(headers).get("Location")
        self.log("answer %d%s" % (code, " Location: " + location if location else ""))
        page = (page or self.PAGE.format(message=html.escape(message))).encode()
        self.send_body(code, headers, "text/html; charset=us-ascii", page)

    def answer_json(self, code, value, headers=()):
        self.log("answer %d" % code)
        self.send_body(code, headers, "application/json", json.dumps(value).encode())

    def answer_xml(self, code, text, headers=()):
        self.log("answer %d" % code)
        self.send_body(code, headers, 'text/xml; charset="utf-8"', text.encode())

    def send_body(self, code, headers, content_type, body):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class WebServer(http.server.ThreadingHTTPServer):
    allow_reuse_address = True
    daemon_threads = True
    channel = "http"

    def __init__(self, address, handler, channel=None):
        super().__init__(address, handler)
        if channel is not None:
            self.channel = channel


class SecureWebServer(WebServer):
    """A web face over TLS, with the router's own self-signed certificate."""

    channel = "https"

    def __init__(self, address, handler, context, channel=None):
        super().__init__(address, handler, channel)
        self.context = context

    def finish_request(self, request, client_address):
        # In the connection's own thread, so a slow handshake holds up no other client.
        peer = "%s:%d" % client_address[:2]
        try:
            request.settimeout(10)
            secure = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError) as error:
            self.router.log(self.channel, "handshake failed from %s: %s"
                            % (peer, getattr(error, "reason", None) or error))
            return
        try:
            secure.settimeout(None)
            self.RequestHandlerClass(secure, client_address, self)
        finally:
            secure.close()


def make_certificate(address):
    """A TLS server context with a fresh self-signed key and certificate for `address`,
    and the key's pin; or None and the reason why there is none."""
    openssl = shutil.which("openssl")
    if openssl is None:
        return None, "no openssl command to make a certificate"
    try:
        ipaddress.ip_address(address)
        name = "IP:" + address
    except ValueError:
        name = "DNS:" + address
    with tempfile.TemporaryDirectory(prefix="simulated-router-") as directory:
        key, certificate = (os.path.join(directory, f) for f in ("key.pem", "cert.pem"))
        try:
            subprocess.run([openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:P-256", "-nodes", "-keyout", key, "-out",
                            certificate, "-days", "365", "-subj",
                            "/CN=Vintalo simulated router", "-addext",
                            "subjectAltName=" + name],
                           check=True, capture_output=True, timeout=30)
            public = subprocess.run([openssl, "pkey", "-in", key, "-pubout", "-outform", "DER"],
                                    check=True, capture_output=True, timeout=30).stdout
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(certificate, key)
        except (OSError, subprocess.SubprocessError, ssl.SSLError) as error:
            return None, "cannot make a certificate: %s" % error
    pin = "sha256//" + base64.b64encode(hashlib.sha256(public).digest()).decode()
    return (context, pin), None
