"""TR-064 (port 49000 on a real box): /tr64desc.xml open to all, and SOAP actions POSTed
to /upnp/control/NAME behind HTTP Digest authentication. A "SOAPAction" header naming
WANIPConnection:1#ForceTermination or WANPPPConnection:1#ForceTermination reconnects,
DeviceConfig:1#Reboot reboots. The envelope in the body is checked against the header
and told in the transcript ("SOAP body ok" or "SOAP body wrong: WHY"); the action
follows the header either way."""

import xml.etree.ElementTree

from simulator.web_base import RequestHandler

REALM = "Vintalo simulated router TR-064"
OPAQUE = "c2ltdWxhdGVk"
SOAP_ENVELOPE = "{http://schemas.xmlsoap.org/soap/envelope/}"

TR064_DESCRIPTION = b"""<?xml version="1.0"?>
<root xmlns="urn:dslforum-org:device-1-0">
<device><deviceType>urn:dslforum-org:device:InternetGatewayDevice:1</deviceType>
<friendlyName>Vintalo simulated router</friendlyName>
<serviceList>
<service><serviceType>urn:dslforum-org:service:DeviceConfig:1</serviceType>
<controlURL>/upnp/control/deviceconfig</controlURL></service>
<service><serviceType>urn:dslforum-org:service:WANIPConnection:1</serviceType>
<controlURL>/upnp/control/wanipconnection1</controlURL></service>
<service><serviceType>urn:dslforum-org:service:WANPPPConnection:1</serviceType>
<controlURL>/upnp/control/wanpppconn1</controlURL></service>
</serviceList></device></root>
"""

SOAP_ANSWER = """<?xml version="1.0"?>
<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" \
s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>
<u:{action}Response xmlns:u="{service}"></u:{action}Response>
</s:Body></s:Envelope>
"""

SOAP_FAULT = b"""<?xml version="1.0"?>
<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" \
s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>
<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>
<UPnPError xmlns="urn:dslforum-org:control-1-0"><errorCode>401</errorCode>
<errorDescription>Invalid Action</errorDescription></UPnPError></detail></s:Fault>
</s:Body></s:Envelope>
"""


def soap_body_error(body, service_type, action):
    """Why `body` is no SOAP envelope that calls `action` of `service_type`; None when it
    is one."""
    try:
        root = xml.etree.ElementTree.fromstring(body)
    except xml.etree.ElementTree.ParseError as error:
        return "no XML (%s)" % error
    if root.tag != SOAP_ENVELOPE + "Envelope":
        return "the root is %s, not a SOAP Envelope" % root.tag
    soap_body = root.find(SOAP_ENVELOPE + "Body")
    if soap_body is None or len(soap_body) != 1:
        return "no Body with one element in the Envelope"
    expected = "{%s}%s" % (service_type, action)
    if soap_body[0].tag != expected:
        return "the Body calls %s, the SOAPAction %s" % (soap_body[0].tag, expected)
    return None


class Tr064Handler(RequestHandler):
    def route(self, method, url, field, body):
        """TR-064's description and its SOAP actions behind Digest authentication."""
        guard = self.server.digest
        if url.path == "/tr64desc.xml" and method == "GET":
            self.log("answer 200")
            return self.send_body(200, (), 'text/xml; charset="utf-8"', TR064_DESCRIPTION)
        if not url.path.startswith("/upnp/control/") or method != "POST":
            return self.answer(404, "No such page.")
        if not guard.check(self, method):
            return self.answer(401, "Authentication required.", guard.challenges())
        action = self.headers.get("SOAPAction", "").strip('"')
        service_type, _, name = action.rpartition("#")
        service = service_type.rpartition(":service:")[2].rpartition(":")[0]
        why = soap_body_error(body, service_type, name)
        self.log("SOAP body ok: %s" % action if why is None else "SOAP body wrong: " + why)
        if name == "ForceTermination" and service in ("WANIPConnection", "WANPPPConnection"):
            self.log("RECONNECT done (tr064 %s)" % service)
        elif name == "Reboot" and service == "DeviceConfig":
            self.log("REBOOT done (tr064)")
        else:
            self.log("answer 500 (UPnP error 401 Invalid Action)")
            return self.send_body(500, (), 'text/xml; charset="utf-8"', SOAP_FAULT)
        self.log("answer 200")
        body = SOAP_ANSWER.format(action=name, service=service_type).encode()
        return self.send_body(200, (), 'text/xml; charset="utf-8"', body)
