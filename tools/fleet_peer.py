#!/usr/bin/env python3
"""Many small telnet devices on loopback, one a port, for running one script for a fleet.

Device rI listens on a port of its own on 127.0.0.1 (the ports are written to
--ports-file, a line "rI PORT" each, once all listen). Each prompts "rI> ", reads lines,
and answers "reconnect NAME" with "done NAME" (a failing device, every --fail-every-th,
closes the connection instead), any other line with its prompt again. Telnet negotiation the client sends is read past. What
each device receives goes to standard output, a line an item:

    rI open
    rI recv "TEXT"
    rI closed

and "fleet listening N" once all listen.
"""
import argparse
import asyncio
import os
import sys

IAC, SB, SE = 255, 250, 240


def strip_telnet(data, state):
    """The text of `data` without telnet commands; `state` carries a command cut in two."""
    text = bytearray()
    for byte in data:
        if state["sb"]:
            if state["iac"] and byte == SE:
                state["sb"] = False
            state["iac"] = byte == IAC and not state["iac"]
            continue
        if state["skip"]:
            state["skip"] -= 1
            continue
        if state["iac"]:
            state["iac"] = False
            if byte == SB:
                state["sb"] = True
            elif 251 <= byte <= 254:
                state["skip"] = 1
            elif byte == IAC:
                text.append(IAC)
            continue
        if byte == IAC:
            state["iac"] = True
            continue
        text.append(byte)
    return bytes(text)


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def device(name, fails):
    async def serve(reader, writer):
        say("%s open" % name)
        state = {"iac": False, "sb": False, "skip": 0}
        pending = b""
        writer.write(("%s> " % name).encode())
        try:
            await writer.drain()
            while True:
                data = await reader.read(4096)
                if not data:
                    break
                pending += strip_telnet(data, state)
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    text = line.rstrip(b"\r\x00").decode("utf-8", "replace")
                    if not text:
                        continue
                    say('%s recv "%s"' % (name, text))
                    if text.startswith("reconnect"):
                        if fails:
                            writer.close()
                            say("%s closed" % name)
                            return
                        writer.write(("done %s\r\n" % text.split(" ", 1)[-1]).encode())
                    else:
                        writer.write(("%s> " % name).encode())
                    await writer.drain()
        except (ConnectionError, OSError):
            pass
        writer.close()
        say("%s closed" % name)

    return serve


async def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--devices", type=int, default=3)
    parser.add_argument("--fail-every", type=int, default=0,
                        help="every Nth device (r(N-1), r(2N-1), ...) fails; 0: none")
    parser.add_argument("--ports-file", required=True)
    parser.add_argument("--time-limit", type=float, default=120.0)
    args = parser.parse_args()
    servers = []
    lines = []
    for index in range(args.devices):
        name = "r%d" % index
        fails = args.fail_every > 0 and index % args.fail_every == args.fail_every - 1
        server = await asyncio.start_server(device(name, fails), "127.0.0.1", 0, backlog=128)
        servers.append(server)
        lines.append("%s %d\n" % (name, server.sockets[0].getsockname()[1]))
    with open(args.ports_file + ".partial", "w") as ports:
        ports.writelines(lines)
    os.replace(args.ports_file + ".partial", args.ports_file)
    say("fleet listening %d" % args.devices)
    await asyncio.sleep(args.time_limit)


if __name__ == "__main__":
    asyncio.run(main())
