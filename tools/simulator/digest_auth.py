"""HTTP Digest authentication (RFC 7616) as a server asks for it: challenges with qop
"auth" for each algorithm offered, and the check of an answer (a nonce given out here,
a nonce count never used before, the request's own uri, the realm, the response)."""

import hashlib
import re
import secrets
import threading

from simulator.transcript import quoted

HASHES = {"SHA-256": hashlib.sha256, "MD5": hashlib.md5}


def digest_params(value):
    """The parameters of an "Authorization: Digest" value, unquoted; None for another
    scheme."""
    scheme, _, rest = value.strip().partition(" ")
    if scheme.lower() != "digest":
        return None
    params = {}
    for match in re.finditer(r'([A-Za-z0-9_*-]+)\s*=\s*(?:"((?:[^"\\]|\\.)*)"|([^\s,]*))', rest):
        text = match[2] if match[2] is not None else match[3]
        params.setdefault(match[1].lower(), re.sub(r"\\(.)", r"\1", text))
    return params


class DigestGuard:
    """The Digest login of one face: its realm, the algorithms its challenges offer (in
    this order), the one user and password it takes, the nonces it gave out."""

    def __init__(self, realm, algorithms, user, password, opaque=None):
        self.realm = realm
        self.algorithms = list(algorithms)
        self.user = user
        self.password = password
        self.opaque = opaque
        self.nonces = {}                # nonce handed out -> the highest nonce count used
        self.lock = threading.Lock()

    def check(self, handler, method):
        """Whether the request's Authorization header answers a challenge of ours; the
        transcript says which way, as "DIGEST ok" or "DIGEST failed (CHANNEL)"."""
        params = digest_params(handler.headers.get("Authorization", ""))
        if params is None:
            return False
        algorithm = params.get("algorithm", "MD5")
        nonce = params.get("nonce")
        with self.lock:
            last = self.nonces.get(nonce)
        try:
            count = int(params.get("nc", ""), 16)
        except ValueError:
            count = -1
        why = None
        if algorithm not in self.algorithms:
            why = "algorithm %s not offered" % quoted(algorithm.encode("latin-1"))
        elif last is None:
            why = "a nonce the router did not give"
        elif params.get("qop") != "auth" or "cnonce" not in params:
            why = "no qop auth with a cnonce"
        elif count <= last:
            why = "a nonce count already used"
        elif params.get("uri") != handler.path:
            why = "a uri that is not the request's"
        elif params.get("realm") != self.realm:
            why = "another realm"
        else:
            def digest(text):
                return HASHES[algorithm](text.encode("utf-8")).hexdigest()
            ha1 = digest("%s:%s:%s" % (self.user, self.realm, self.password))
            ha2 = digest("%s:%s" % (method, params.get("uri")))
            expected = digest(":".join([ha1, nonce, params["nc"], params["cnonce"], "auth", ha2]))
            if params.get("username") != self.user or params.get("response") != expected:
                why = "wrong user name or password"
        user = quoted(params.get("username", "").encode("utf-8"))
        if why:
            handler.log("DIGEST failed (%s): user %s, %s" % (handler.server.channel, user, why))
            return False
        with self.lock:
            self.nonces[nonce] = count
        handler.log("DIGEST ok user %s algorithm %s" % (user, algorithm))
        return True

    def challenges(self):
        """The WWW-Authenticate headers of a 401: one challenge an algorithm, with a
        fresh nonce."""
        nonce = secrets.token_urlsafe(24)
        with self.lock:
            self.nonces[nonce] = 0
        opaque = ', opaque="%s"' % self.opaque if self.opaque else ""
        return [("WWW-Authenticate", 'Digest realm="%s", qop="auth", algorithm=%s, nonce="%s"%s'
                 % (self.realm, algorithm, nonce, opaque))
                for algorithm in self.algorithms]
