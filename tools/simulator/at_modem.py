"""A USB LTE modem's AT command port, on a terminal device the caller gives (one end of a
pseudo-terminal pair). Commands end with CR; the modem echoes them (until ATE0) and
answers with OK or ERROR, as 3GPP TS 27.007 describes: AT, ATE0/ATE1, ATI, AT+CFUN?,
AT+CFUN=0 and AT+CFUN=1 (radio off and on), AT+CFUN=1,1 (reset the modem)."""

import os
import select
import termios
import threading
import tty

from simulator.transcript import quoted


class AtModem:
    def __init__(self, path, router):
        self.path = path
        self.log = lambda text: router.log("modem", text)
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.fd, termios.TCSANOW)
        self.echo = True
        self.radio = True
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)

    def start(self):
        self.thread.start()

    def stop(self):
        self.stopped.set()
        self.thread.join(1)
        os.close(self.fd)

    def serve(self):
        line = bytearray()
        while not self.stopped.is_set():
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if not ready:
                continue
            try:
                data = os.read(self.fd, 4096)
            except OSError:
                return
            if not data:
                return
            for b in data:
                if b == 10:
                    continue
                if self.echo:
                    self.send(bytes([b]))
                if b != 13:
                    line.append(b)
                    continue
                text, line = bytes(line).strip(), bytearray()
                if text:
                    self.log("recv line " + quoted(text))
                    self.send(b"\r\n" + self.answer(text.decode("ascii", "replace").upper())
                              + b"\r\n")

    def answer(self, command):
        if command == "AT":
            return b"OK"
        if command in ("ATE0", "ATE1"):
            self.echo = command == "ATE1"
            return b"OK"
        if command == "ATI":
            return b"Manufacturer: Vintalo\r\nModel: simulated LTE modem\r\n\r\nOK"
        if command == "AT+CFUN?":
            return b"+CFUN: %d\r\n\r\nOK" % (1 if self.radio else 0)
        if command in ("AT+CFUN=0", "AT+CFUN=1"):
            self.radio = command.endswith("1")
            self.log("RADIO %s (%s)" % ("on" if self.radio else "off", command))
            return b"OK"
        if command == "AT+CFUN=1,1":
            self.radio = True
            self.log("RESET done (AT+CFUN=1,1)")
            return b"OK"
        return b"ERROR"

    def send(self, data):
        try:
            os.write(self.fd, data)
        except OSError:
            pass
