#!/usr/bin/env python3
"""An SSH server that does what real servers will not do on demand, for the tests of the
SSH client (paramiko). It serves one connection on ADDRESS, logging in user "tester" with
password "pw", and once the client has a shell:

    flood N   sends N bytes of "x" as fast as the client takes them, then "END", and ends
              the channel
    deaf      sends "router> " and never reads what comes (its window fills up)

It prints "listening PORT" when ready, and ends with its connection or after 60 seconds.

    scripted_ssh_peer.py ADDRESS HOST_KEY_FILE MODE [N]
"""

import os
import socket
import sys
import threading

import paramiko

USER, PASSWORD = "tester", "pw"


class Server(paramiko.ServerInterface):
    def __init__(self):
        self.shell = threading.Event()

    def get_allowed_auths(self, username):
        return "password"

    def check_auth_password(self, username, password):
        if (username, password) == (USER, PASSWORD):
            return paramiko.AUTH_SUCCESSFUL
        return paramiko.AUTH_FAILED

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


def main():
    address, key_file, mode = sys.argv[1:4]
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    key = paramiko.Ed25519Key.from_private_key_file(key_file)
    listener = socket.socket()
    listener.bind((address, 0))
    listener.listen(1)
    listener.settimeout(60)
    # The test ends the peer; should it not, the peer ends itself.
    limit = threading.Timer(60, lambda: os._exit(0))
    limit.daemon = True
    limit.start()
    print("listening %d" % listener.getsockname()[1], flush=True)
    connection, _ = listener.accept()
    transport = paramiko.Transport(connection)
    transport.add_server_key(key)
    server = Server()
    transport.start_server(server=server)
    channel = transport.accept(30)
    if channel is None or not server.shell.wait(30):
        print("no shell", flush=True)
        return 1
    if mode == "flood":
        chunk = b"x" * 32768
        left = count
        while left > 0:
            part = chunk[:min(left, len(chunk))]
            channel.sendall(part)
            left -= len(part)
        channel.sendall(b"END")
        print("flood sent", flush=True)
        # Ends the channel, then waits for the client to go: a close of the connection
        # with the client's data unread would reset it.
        channel.close()
        while transport.is_active():
            threading.Event().wait(0.05)
    elif mode == "deaf":
        channel.sendall(b"router> ")
        print("deaf", flush=True)
        threading.Event().wait(60)
    transport.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
