"""The SSH console (paramiko): password or keyboard-interactive login, then a shell on a
terminal, either the telnet console's (a "router> " prompt and a "reconnect" command) or
an OpenWrt one (a "root@OpenWrt:~# " prompt, "ifup wan", "ifdown wan",
"/etc/init.d/network restart" and "reboot", which hangs up as a rebooting router does)."""

import base64
import hashlib
import logging
import os
import socketserver
import subprocess
import sys
import threading

from simulator.telnet_console import DONE_LINE, PROMPT
from simulator.transcript import CREDENTIALS_MARK, quoted

SHELLS = ("router", "openwrt")


def load_paramiko():
    """The paramiko module, or None. An interpreter without it (a python3 of one's own)
    hands the program over to Debian's, where python3-paramiko installs it."""
    try:
        import paramiko
    except ImportError:
        system = "/usr/bin/python3"
        if (os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system)
                and subprocess.run([system, "-c", "import paramiko"],
                                   capture_output=True).returncode == 0):
            os.execv(system, [system, os.path.abspath(sys.argv[0])] + sys.argv[1:])
        return None
    logging.getLogger("paramiko").addHandler(logging.NullHandler())
    logging.getLogger("paramiko").propagate = False
    return paramiko


class RouterShell:
    """The telnet console's commands."""

    def __init__(self, log):
        self.log = log

    def greeting(self, user):
        return (b"\r\nVintalo simulated router\r\nWelcome, " + user.encode() +
                b". Type \"help\" for the commands.\r\n" + PROMPT)

    def command(self, line):
        """What to answer to a line, and whether the session goes on."""
        command = line.strip().lower()
        if command == b"reconnect":
            self.log("RECONNECT done (ssh)")
            return b"Reconnecting WAN...\r\n" + DONE_LINE + PROMPT, True
        if command in (b"exit", b"quit", b"logout"):
            return b"Bye.\r\n", False
        if command == b"help":
            return b"Commands: reconnect, help, exit\r\n" + PROMPT, True
        if command:
            return b"Unknown command: " + command + b"\r\n" + PROMPT, True
        return PROMPT, True


class OpenWrtShell:
    """A few commands of an OpenWrt router's shell (BusyBox ash as root)."""

    PROMPT = b"root@OpenWrt:~# "

    def __init__(self, log):
        self.log = log

    def greeting(self, user):
        return (b"\r\n\r\nBusyBox v1.36.1 built-in shell (ash)\r\n\r\n"
                b" OpenWrt (Vintalo simulated router)\r\n\r\n" + self.PROMPT)

    def command(self, line):
        words = line.split()
        if words == [b"ifup", b"wan"]:
            # ifup takes an interface down first when it is up, as netifd does.
            self.log("IFUP wan")
            self.log("RECONNECT done (ssh ifup wan)")
            return self.PROMPT, True
        if words == [b"ifdown", b"wan"]:
            self.log("IFDOWN wan")
            return self.PROMPT, True
        if words == [b"/etc/init.d/network", b"restart"]:
            self.log("RECONNECT done (ssh network restart)")
            return self.PROMPT, True
        if words == [b"reboot"]:
            self.log("REBOOT done (ssh)")
            return b"", False
        if words in ([b"exit"], [b"logout"]):
            return b"", False
        if words:
            return b"-ash: " + words[0] + b": not found\r\n" + self.PROMPT, True
        return self.PROMPT, True


def make_ssh_server_class(paramiko):
    class SshLogin(paramiko.ServerInterface):
        """Password and keyboard-interactive login with the router's credentials."""

        def __init__(self, session):
            self.session = session
            self.shell = threading.Event()

        def get_allowed_auths(self, username):
            return "password,keyboard-interactive"

        def check_auth_password(self, username, password):
            return self.session.check_login(username, password)

        def check_auth_interactive(self, username, submethods):
            self.session.user = username
            query = paramiko.server.InteractiveQuery("", "")
            query.add_prompt("Password: ", False)
            return query

        def check_auth_interactive_response(self, responses):
            answer = responses[0] if len(responses) == 1 else ""
            return self.session.check_login(self.session.user, answer)

        def check_channel_request(self, kind, chanid):
            if kind == "session":
                return paramiko.OPEN_SUCCEEDED
            return paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED

        def check_channel_pty_request(self, channel, term, width, height, pixelwidth,
                                      pixelheight, modes):
            return True

        def check_channel_shell_request(self, channel):
            self.shell.set()
            return True

    class SshSession(socketserver.BaseRequestHandler):
        def setup(self):
            self.router = self.server.router
            self.peer = "%s:%d" % self.client_address[:2]
            self.user = ""
            self.logged_in = ""
            with self.router.lock:
                self.router.open_sockets.add(self.request)

        def finish(self):
            with self.router.lock:
                self.router.open_sockets.discard(self.request)

        def log(self, text):
            self.router.log("ssh", text)

        def check_login(self, user, password):
            self.log("recv password %s %s" % (quoted(password.encode()), CREDENTIALS_MARK))
            name = quoted(user.encode())
            if user == self.router.user and password == self.router.password:
                self.log("LOGIN ok (ssh) user " + name)
                self.logged_in = user
                return paramiko.AUTH_SUCCESSFUL
            self.log("LOGIN failed (ssh) user " + name)
            return paramiko.AUTH_FAILED

        def handle(self):
            self.log("open " + self.peer)
            transport = paramiko.Transport(self.request)
            try:
                transport.add_server_key(self.server.host_key)
                login = SshLogin(self)
                transport.start_server(server=login)
                channel = transport.accept(30)
                if channel is not None and login.shell.wait(30):
                    self.console(channel)
            except (paramiko.SSHException, EOFError, OSError):
                pass
            finally:
                transport.close()
                self.log("closed " + self.peer)

        def console(self, channel):
            """The shell, as a terminal shows it: the input echoed."""
            shell = (OpenWrtShell if self.server.shell == "openwrt" else RouterShell)(self.log)
            channel.sendall(shell.greeting(self.logged_in))
            line, after_cr = bytearray(), False
            while True:
                data = channel.recv(4096)
                if not data:
                    return
                for b in data:
                    if after_cr and b in (10, 0):
                        after_cr = False
                        continue
                    after_cr = b == 13
                    if b not in (13, 10):
                        line.append(b)
                        channel.sendall(bytes([b]))
                        continue
                    channel.sendall(b"\r\n")
                    text, line = bytes(line), bytearray()
                    self.log("recv line " + quoted(text))
                    answer, go_on = shell.command(text)
                    if answer:
                        channel.sendall(answer)
                    if not go_on:
                        channel.close()
                        return

    return SshSession


class SshServer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def make_ssh_server(paramiko, address, port, shell="router"):
    """The SSH console's server and its key's fingerprint; or None and the reason."""
    if paramiko is None:
        return None, "no paramiko (python3-paramiko)"
    server = SshServer((address, port), make_ssh_server_class(paramiko))
    server.shell = shell
    server.host_key = paramiko.ECDSAKey.generate()
    digest = hashlib.sha256(server.host_key.asbytes()).digest()
    return (server, "SHA256:" + base64.b64encode(digest).decode().rstrip("=")), None
