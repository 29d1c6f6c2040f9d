"""The telnet console: login, password, a prompt and a "reconnect" command."""

import socketserver

from simulator.transcript import CREDENTIALS_MARK, quoted

PROMPT = b"router> "
DONE_TEXT = b"WAN reconnected"
DONE_LINE = DONE_TEXT + b".\r\n"

# Telnet codes.
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, TTYPE = 1, 3, 24
TTYPE_IS, TTYPE_SEND = 0, 1
COMMAND_NAMES = {DONT: "DONT", DO: "DO", WONT: "WONT", WILL: "WILL", SB: "SB", SE: "SE",
                 239: "EOR", 241: "NOP", 242: "DM", 243: "BRK", 244: "IP", 245: "AO",
                 246: "AYT", 247: "EC", 248: "EL", 249: "GA", IAC: "IAC"}
OPTION_NAMES = {0: "BINARY", ECHO: "ECHO", SGA: "SUPPRESS-GO-AHEAD", 5: "STATUS",
                6: "TIMING-MARK", TTYPE: "TERMINAL-TYPE", 25: "END-OF-RECORD",
                31: "NAWS", 32: "TERMINAL-SPEED", 33: "TOGGLE-FLOW-CONTROL",
                34: "LINEMODE", 36: "OLD-ENVIRON", 37: "AUTHENTICATION",
                39: "NEW-ENVIRON"}


def option_name(code):
    return OPTION_NAMES.get(code, str(code))


class TelnetSession(socketserver.BaseRequestHandler):
    def setup(self):
        self.router = self.server.router
        self.peer = "%s:%d" % self.client_address[:2]
        self.state = "login"            # login, password, shell, closed
        self.attempts = 0
        self.user = b""
        self.echo = False               # the client agreed to our WILL ECHO
        self.line = bytearray()
        self.after_cr = False
        self.parse_state = "data"       # data, iac, option, sb, sb_iac
        self.command = 0
        self.sb = bytearray()
        with self.router.lock:
            self.router.open_sockets.add(self.request)

    def finish(self):
        with self.router.lock:
            self.router.open_sockets.discard(self.request)

    def log(self, text):
        self.router.log("telnet", text)

    def send(self, data):
        try:
            self.request.sendall(data)
        except OSError:
            self.state = "closed"

    def handle(self):
        self.log("open " + self.peer)
        self.send(bytes([IAC, DO, TTYPE, IAC, WILL, ECHO, IAC, WILL, SGA]))
        self.send(b"\r\nVintalo simulated router\r\n\r\nlogin: ")
        while self.state != "closed":
            try:
                data = self.request.recv(4096)
            except OSError:
                data = b""
            if not data:
                break
            self.receive(data)
        self.log("closed " + self.peer)

    def receive(self, data):
        for b in data:
            st = self.parse_state
            if st == "data":
                if b == IAC:
                    self.parse_state = "iac"
                else:
                    self.data_byte(b)
            elif st == "iac":
                self.parse_state = "data"
                if b in (WILL, WONT, DO, DONT):
                    self.command, self.parse_state = b, "option"
                elif b == SB:
                    self.sb, self.parse_state = bytearray(), "sb"
                elif b == IAC:
                    self.data_byte(IAC)
                else:
                    self.log("recv IAC " + COMMAND_NAMES.get(b, str(b)))
            elif st == "option":
                self.parse_state = "data"
                self.negotiation(self.command, b)
            elif st == "sb":
                if b == IAC:
                    self.parse_state = "sb_iac"
                else:
                    self.sb.append(b)
            elif st == "sb_iac":
                if b == SE:
                    self.parse_state = "data"
                    self.subnegotiation(bytes(self.sb))
                else:
                    self.sb.append(b)   # IAC IAC inside is one 255
                    self.parse_state = "sb"
            if self.state == "closed":
                return

    def negotiation(self, command, option):
        self.log("recv IAC %s %s" % (COMMAND_NAMES[command], option_name(option)))
        # Only answers to our own requests arrive here from a well-behaved client; we
        # never acknowledge them again, so no negotiation loop can start.
        if command == WILL and option == TTYPE:
            self.send(bytes([IAC, SB, TTYPE, TTYPE_SEND, IAC, SE]))
        elif option == ECHO and command in (DO, DONT):
            self.echo = command == DO

    def subnegotiation(self, sb):
        if len(sb) >= 2 and sb[0] == TTYPE and sb[1] == TTYPE_IS:
            self.log("recv IAC SB TERMINAL-TYPE IS %s IAC SE" % quoted(sb[2:]))
        else:
            option = option_name(sb[0]) if sb else ""
            rest = " ".join(str(b) for b in sb[1:])
            self.log("recv IAC SB %s %s IAC SE" % (option, rest))

    def data_byte(self, b):
        # A line ends at CR LF, CR NUL, a lone CR or a lone LF.
        if self.after_cr:
            self.after_cr = False
            if b in (10, 0):
                return
        if b == 13:
            self.after_cr = True
        elif b != 10:
            self.line.append(b)
            return
        line, self.line = bytes(self.line), bytearray()
        self.handle_line(line)

    def handle_line(self, line):
        if self.state == "password":
            self.log("recv line %s %s" % (quoted(line), CREDENTIALS_MARK))
            self.send(b"\r\n")
            self.check_password(line)
            return
        self.log("recv line " + quoted(line))
        if self.echo:
            self.send(line + b"\r\n")
        if self.state == "login":
            self.user = line
            self.send(b"Password: ")
            self.state = "password"
        elif self.state == "shell":
            self.shell_command(line.strip().lower())

    def check_password(self, password):
        router = self.router
        name = quoted(self.user)
        if self.user == router.user.encode() and password == router.password.encode():
            self.log("LOGIN ok (telnet) user " + name)
            self.send(b"Welcome, " + self.user + b". Type \"help\" for the commands.\r\n"
                      + PROMPT)
            self.state = "shell"
            return
        self.log("LOGIN failed (telnet) user " + name)
        self.attempts += 1
        if self.attempts >= 3:
            self.send(b"Login incorrect. Too many attempts.\r\n")
            self.state = "closed"
        else:
            self.send(b"Login incorrect.\r\n\r\nlogin: ")
            self.state = "login"

    def shell_command(self, command):
        if command == b"reconnect":
            self.send(b"Reconnecting WAN...\r\n")
            self.log("RECONNECT done (telnet)")
            self.send(DONE_LINE + PROMPT)
        elif command in (b"exit", b"quit", b"logout"):
            self.send(b"Bye.\r\n")
            self.state = "closed"
        elif command == b"help":
            self.send(b"Commands: reconnect, help, exit\r\n" + PROMPT)
        elif command:
            self.send(b"Unknown command: " + command + b"\r\n" + PROMPT)
        else:
            self.send(PROMPT)


class TelnetServer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True
