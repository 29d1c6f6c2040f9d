#!/usr/bin/python3
"""A desktop notification service for tests: owns org.freedesktop.Notifications on the
session bus and writes each notification it is asked for to FILE, one line:

    APP | SUMMARY | BODY | urgency=N desktop-entry=NAME

    /usr/bin/python3 fake_notifications.py FILE

It says "ready" on standard output once it holds the name. Debian's python3-dbus and
python3-gi (the system's python3)."""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"


class Notifications(dbus.service.Object):
    def __init__(self, bus, path, out):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.out = out
        self.last_id = 0

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.last_id += 1
        line = "%s | %s | %s | urgency=%s desktop-entry=%s\n" % (
            app, summary, body.replace("\n", "\\n"), int(hints.get("urgency", -1)),
            hints.get("desktop-entry", ""))
        with open(self.out, "a", encoding="utf-8") as notices:
            notices.write(line)
        return dbus.UInt32(self.last_id)

    @dbus.service.method(INTERFACE, out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(INTERFACE, out_signature="ssss")
    def GetServerInformation(self):
        return ("fake", "vintalo tests", "1", "1.2")

    @dbus.service.method(INTERFACE, in_signature="u")
    def CloseNotification(self, notification):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus, do_not_queue=True)
    service = Notifications(bus, name, sys.argv[1])
    print("ready", flush=True)
    GLib.MainLoop().run()
    del service


if __name__ == "__main__":
    main()
