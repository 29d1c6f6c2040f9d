<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt">
<context>
    <name>Application</name>
    <message>
        <source>O início com a sessão falhou: %1</source>
        <translation>Starting with the session failed: %1</translation>
    </message>
    <message>
        <source>Vai executar %1 (não encontrado)</source>
        <translation>Will run %1 (not found)</translation>
    </message>
    <message>
        <source>Vai executar %1</source>
        <translation>Will run %1</translation>
    </message>
    <message>
        <source>Vai executar %1 (%2)</source>
        <translation>Will run %1 (%2)</translation>
    </message>
    <message>
        <source>%1, etapa %2</source>
        <translation>%1, step %2</translation>
    </message>
    <message>
        <source>Vintalo: %1</source>
        <translation>Vintalo: %1</translation>
    </message>
    <message>
        <source>Vintalo: %1, com uma falha</source>
        <translation>Vintalo: %1, with a failure</translation>
    </message>
    <message>
        <source>O Vintalo já está a correr</source>
        <translation>Vintalo is already running</translation>
    </message>
    <message>
        <source>Vintalo: horário novo</source>
        <translation>Vintalo: new schedule</translation>
    </message>
</context>
<context>
    <name>EngineText</name>
    <message>
        <source>Could not find the script file (vintalo_router.txt). The file should be in the same directory as the program&apos;s executable.</source>
        <translation>Could not find the script file (vintalo_router.txt). The file should be in the same directory as the program&apos;s executable.</translation>
    </message>
    <message>
        <source>Could not find the script file (vintalo_router.txt). The file should be in the same directory as the program&apos;s executable. %1</source>
        <translation>Could not find the script file (vintalo_router.txt). The file should be in the same directory as the program&apos;s executable. %1</translation>
    </message>
    <message>
        <source>It is also looked for at %1.</source>
        <translation>It is also looked for at %1.</translation>
    </message>
    <message>
        <source>It is also looked for at %1. There is an example at %2.</source>
        <translation>It is also looked for at %1. There is an example at %2.</translation>
    </message>
    <message>
        <source>Could not find the script file %1 (given by --script).</source>
        <translation>Could not find the script file %1 (given by --script).</translation>
    </message>
    <message>
        <source>Could not find the script file %1 (given by --script). There is an example at %2.</source>
        <translation>Could not find the script file %1 (given by --script). There is an example at %2.</translation>
    </message>
    <message>
        <source>Timeout in the command &quot;esperar&quot; (line: %1), script aborted.</source>
        <translation>Timeout in the command &quot;esperar&quot; (line: %1), script aborted.</translation>
    </message>
    <message>
        <source>no open connection while waiting for &quot;%1&quot; (line: %2), script aborted.</source>
        <translation>no open connection while waiting for &quot;%1&quot; (line: %2), script aborted.</translation>
    </message>
    <message>
        <source>connection closed by the other side while waiting for &quot;%1&quot; (line: %2), script aborted.</source>
        <translation>connection closed by the other side while waiting for &quot;%1&quot; (line: %2), script aborted.</translation>
    </message>
    <message>
        <source>connection reset by the other side while waiting for &quot;%1&quot; (line: %2), script aborted.</source>
        <translation>connection reset by the other side while waiting for &quot;%1&quot; (line: %2), script aborted.</translation>
    </message>
    <message>
        <source>capturar %1 (line: %2): nothing to search (no HTTP answer and no esperar before), script aborted.</source>
        <translation>capturar %1 (line: %2): nothing to search (no HTTP answer and no esperar before), script aborted.</translation>
    </message>
    <message>
        <source>capturar %1 (line: %2): nothing found in the text that begins &quot;%3&quot;, script aborted.</source>
        <translation>capturar %1 (line: %2): nothing found in the text that begins &quot;%3&quot;, script aborted.</translation>
    </message>
    <message>
        <source>capturarjson %1 (line: %2): %3, script aborted.</source>
        <translation>capturarjson %1 (line: %2): %3, script aborted.</translation>
    </message>
    <message>
        <source>connection to %1 failed: %2</source>
        <translation>connection to %1 failed: %2</translation>
    </message>
    <message>
        <source>GET failed: %1</source>
        <translation>GET failed: %1</translation>
    </message>
    <message>
        <source>POST failed: %1</source>
        <translation>POST failed: %1</translation>
    </message>
    <message>
        <source>exec on line %1: %2</source>
        <translation>exec on line %1: %2</translation>
    </message>
    <message>
        <source>could not start %1: %2</source>
        <translation>could not start %1: %2</translation>
    </message>
    <message>
        <source>not found on PATH</source>
        <translation>not found on PATH</translation>
    </message>
    <message>
        <source>nothing to start</source>
        <translation>nothing to start</translation>
    </message>
    <message>
        <source>the program was asked to end</source>
        <translation>the program was asked to end</translation>
    </message>
    <message>
        <source>recovered after %1 s</source>
        <translation>recovered after %1 s</translation>
    </message>
    <message>
        <source>still down</source>
        <translation>still down</translation>
    </message>
    <message>
        <source>Cannot connect to %1 port %2: %3</source>
        <translation>Cannot connect to %1 port %2: %3</translation>
    </message>
    <message>
        <source>Cannot connect to %1 port %2: no answer within %3.</source>
        <translation>Cannot connect to %1 port %2: no answer within %3.</translation>
    </message>
    <message>
        <source>Cannot resolve host name &quot;%1&quot;.</source>
        <translation>Cannot resolve host name &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Cannot resolve host name &quot;%1&quot;: %2</source>
        <translation>Cannot resolve host name &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Cannot resolve host name &quot;%1&quot;: no answer within %2.</source>
        <translation>Cannot resolve host name &quot;%1&quot;: no answer within %2.</translation>
    </message>
    <message>
        <source>Host name is empty.</source>
        <translation>Host name is empty.</translation>
    </message>
    <message>
        <source>Cannot create a socket: %1</source>
        <translation>Cannot create a socket: %1</translation>
    </message>
    <message>
        <source>Cannot open the console: no answer within %1.</source>
        <translation>Cannot open the console: no answer within %1.</translation>
    </message>
    <message>
        <source>The connection failed.</source>
        <translation>The connection failed.</translation>
    </message>
    <message>
        <source>The connection broke.</source>
        <translation>The connection broke.</translation>
    </message>
    <message>
        <source>Cannot write to the connection: %1</source>
        <translation>Cannot write to the connection: %1</translation>
    </message>
    <message>
        <source>Cannot write to the connection: the peer has taken nothing for %1.</source>
        <translation>Cannot write to the connection: the peer has taken nothing for %1.</translation>
    </message>
    <message>
        <source>Invalid port %1.</source>
        <translation>Invalid port %1.</translation>
    </message>
    <message>
        <source>%1 is not available.</source>
        <translation>%1 is not available.</translation>
    </message>
    <message>
        <source>A password in the console address is not accepted: give it with sshpass.</source>
        <translation>A password in the console address is not accepted: give it with sshpass.</translation>
    </message>
    <message>
        <source>Invalid port %1 in the console address: give a number from 1 to 65535.</source>
        <translation>Invalid port %1 in the console address: give a number from 1 to 65535.</translation>
    </message>
    <message>
        <source>No host in the console address.</source>
        <translation>No host in the console address.</translation>
    </message>
    <message>
        <source>Invalid host %1 in the console address.</source>
        <translation>Invalid host %1 in the console address.</translation>
    </message>
    <message>
        <source>Unexpected text %1 after the host in the console address.</source>
        <translation>Unexpected text %1 after the host in the console address.</translation>
    </message>
    <message>
        <source>No device path in the console address.</source>
        <translation>No device path in the console address.</translation>
    </message>
    <message>
        <source>Cannot open the serial device %1: %2.</source>
        <translation>Cannot open the serial device %1: %2.</translation>
    </message>
    <message>
        <source>The serial device %1 is no character device: it is %2.</source>
        <translation>The serial device %1 is no character device: it is %2.</translation>
    </message>
    <message>
        <source>The serial device %1 is in use: another program has locked it.</source>
        <translation>The serial device %1 is in use: another program has locked it.</translation>
    </message>
    <message>
        <source>Cannot lock the serial device %1: %2.</source>
        <translation>Cannot lock the serial device %1: %2.</translation>
    </message>
    <message>
        <source>The device %1 is no serial line: %2.</source>
        <translation>The device %1 is no serial line: %2.</translation>
    </message>
    <message>
        <source>Cannot set up the serial device %1: %2.</source>
        <translation>Cannot set up the serial device %1: %2.</translation>
    </message>
    <message>
        <source>Unsupported baud rate &quot;%1&quot; for %2: use one of %3.</source>
        <translation>Unsupported baud rate &quot;%1&quot; for %2: use one of %3.</translation>
    </message>
    <message>
        <source>The serial device %1 is in use: the lock file %2 names the running process %3.</source>
        <translation>The serial device %1 is in use: the lock file %2 names the running process %3.</translation>
    </message>
    <message>
        <source>The serial device %1 is locked by %2, which names no process: remove it if no program uses the device.</source>
        <translation>The serial device %1 is locked by %2, which names no process: remove it if no program uses the device.</translation>
    </message>
    <message>
        <source>The serial device %1 is in use: another program took %2 at the same moment.</source>
        <translation>The serial device %1 is in use: another program took %2 at the same moment.</translation>
    </message>
    <message>
        <source>The SSH host key of %1 is unknown: it is not pinned with sshpin and not in %2. No credential was sent. If the key (%3) is the device&apos;s own, this script line accepts it: sshpin %4</source>
        <translation>The SSH host key of %1 is unknown: it is not pinned with sshpin and not in %2. No credential was sent. If the key (%3) is the device&apos;s own, this script line accepts it: sshpin %4</translation>
    </message>
    <message>
        <source>The SSH host key of %1 has CHANGED: %2 holds another key for it. The device may have been reset, or someone may be listening in. No credential was sent. If the key (%3) is the device&apos;s own, this script line accepts it: sshpin %4</source>
        <translation>The SSH host key of %1 has CHANGED: %2 holds another key for it. The device may have been reset, or someone may be listening in. No credential was sent. If the key (%3) is the device&apos;s own, this script line accepts it: sshpin %4</translation>
    </message>
    <message>
        <source>The SSH host key of %1 does not match the sshpin of the script. The device may have been reset, or someone may be listening in. No credential was sent. If the key (%2) is the device&apos;s own, this script line accepts it: sshpin %3</source>
        <translation>The SSH host key of %1 does not match the sshpin of the script. The device may have been reset, or someone may be listening in. No credential was sent. If the key (%2) is the device&apos;s own, this script line accepts it: sshpin %3</translation>
    </message>
    <message>
        <source>Cannot start an SSH session: out of memory.</source>
        <translation>Cannot start an SSH session: out of memory.</translation>
    </message>
    <message>
        <source>Cannot set up the SSH session for %1: %2</source>
        <translation>Cannot set up the SSH session for %1: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 and this program have no algorithm in common, even with sshlegacy: %2</source>
        <translation>The SSH server %1 and this program have no algorithm in common, even with sshlegacy: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 and this program have no algorithm in common: %2 sshlegacy may help: it also offers the older algorithms of old devices.</source>
        <translation>The SSH server %1 and this program have no algorithm in common: %2 sshlegacy may help: it also offers the older algorithms of old devices.</translation>
    </message>
    <message>
        <source>SSH connection to %1 failed: %2</source>
        <translation>SSH connection to %1 failed: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 showed no host key.</source>
        <translation>The SSH server %1 showed no host key.</translation>
    </message>
    <message>
        <source>Cannot read the host key of the SSH server %1.</source>
        <translation>Cannot read the host key of the SSH server %1.</translation>
    </message>
    <message>
        <source>SSH login as &quot;%1&quot; on %2 failed: %3</source>
        <translation>SSH login as &quot;%1&quot; on %2 failed: %3</translation>
    </message>
    <message>
        <source>SSH login as &quot;%1&quot; on %2 refused: %3</source>
        <translation>SSH login as &quot;%1&quot; on %2 refused: %3</translation>
    </message>
    <message>
        <source>Cannot read the SSH key file %1: it %2.</source>
        <translation>Cannot read the SSH key file %1: it %2.</translation>
    </message>
    <message>
        <source>Cannot read the SSH key file %1: there is no such file.</source>
        <translation>Cannot read the SSH key file %1: there is no such file.</translation>
    </message>
    <message>
        <source>Cannot read the SSH key file %1: it is not a private key this program can use.</source>
        <translation>Cannot read the SSH key file %1: it is not a private key this program can use.</translation>
    </message>
    <message>
        <source>Cannot open an SSH channel to %1: %2</source>
        <translation>Cannot open an SSH channel to %1: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 opened no session: %2</source>
        <translation>The SSH server %1 opened no session: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 refused a pseudo-terminal: %2</source>
        <translation>The SSH server %1 refused a pseudo-terminal: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 refused a shell: %2</source>
        <translation>The SSH server %1 refused a shell: %2</translation>
    </message>
    <message>
        <source>Cannot start the SSH console: no event descriptor left.</source>
        <translation>Cannot start the SSH console: no event descriptor left.</translation>
    </message>
    <message>
        <source>Cannot check the host key of the SSH server %1: %2.</source>
        <translation>Cannot check the host key of the SSH server %1: %2.</translation>
    </message>
    <message>
        <source>Invalid sshpin &quot;%1&quot;: write SHA256: and the 43 characters that ssh-keygen -l or vintalo_router --pin print.</source>
        <translation>Invalid sshpin &quot;%1&quot;: write SHA256: and the 43 characters that ssh-keygen -l or vintalo_router --pin print.</translation>
    </message>
    <message>
        <source>sshpin names no key: write SHA256: and the 43 characters that ssh-keygen -l or vintalo_router --pin print.</source>
        <translation>sshpin names no key: write SHA256: and the 43 characters that ssh-keygen -l or vintalo_router --pin print.</translation>
    </message>
    <message>
        <source>No user name for the SSH login: write ssh://USER@HOST.</source>
        <translation>No user name for the SSH login: write ssh://USER@HOST.</translation>
    </message>
    <message>
        <source>HTTP %1</source>
        <translation>HTTP %1</translation>
    </message>
    <message>
        <source>HTTP %1: authentication refused</source>
        <translation>HTTP %1: authentication refused</translation>
    </message>
    <message>
        <source>HTTP %1: authentication refused: %2</source>
        <translation>HTTP %1: authentication refused: %2</translation>
    </message>
    <message>
        <source>the server calls its own nonce stale</source>
        <translation>the server calls its own nonce stale</translation>
    </message>
    <message>
        <source>HTTP %1 redirect without a location</source>
        <translation>HTTP %1 redirect without a location</translation>
    </message>
    <message>
        <source>Read timed out after %1 ms</source>
        <translation>Read timed out after %1 ms</translation>
    </message>
    <message>
        <source>Request not complete after %1 ms</source>
        <translation>Request not complete after %1 ms</translation>
    </message>
    <message>
        <source>Answer refused: a header line longer than %1 bytes, the most the HTTP library takes</source>
        <translation>Answer refused: a header line longer than %1 bytes, the most the HTTP library takes</translation>
    </message>
    <message>
        <source>Redirect from https to an insecure URL refused: %1</source>
        <translation>Redirect from https to an insecure URL refused: %1</translation>
    </message>
    <message>
        <source>The pinned key is not in the form sha256//BASE64</source>
        <translation>The pinned key is not in the form sha256//BASE64</translation>
    </message>
    <message>
        <source>Certificate of %1 not trusted: %2</source>
        <translation>Certificate of %1 not trusted: %2</translation>
    </message>
    <message>
        <source>Certificate of %1 not trusted: %2; if it is the router&apos;s own (subject %3, valid from %4 to %5), the script line &quot;httppin %6&quot; accepts it</source>
        <translation>Certificate of %1 not trusted: %2; if it is the router&apos;s own (subject %3, valid from %4 to %5), the script line &quot;httppin %6&quot; accepts it</translation>
    </message>
    <message>
        <source>Certificate of %1 not trusted: %2; its key could not be read: %3</source>
        <translation>Certificate of %1 not trusted: %2; its key could not be read: %3</translation>
    </message>
    <message>
        <source>No certificate within %1 ms</source>
        <translation>No certificate within %1 ms</translation>
    </message>
    <message>
        <source>The server presented no certificate</source>
        <translation>The server presented no certificate</translation>
    </message>
    <message>
        <source>Invalid URL: a host holds only letters, digits, &quot;-&quot;, &quot;.&quot; and &quot;_&quot;, or an IPv6 address in brackets</source>
        <translation>Invalid URL: a host holds only letters, digits, &quot;-&quot;, &quot;.&quot; and &quot;_&quot;, or an IPv6 address in brackets</translation>
    </message>
    <message>
        <source>Invalid URL: %1</source>
        <translation>Invalid URL: %1</translation>
    </message>
    <message>
        <source>Invalid URL: no host</source>
        <translation>Invalid URL: no host</translation>
    </message>
    <message>
        <source>Unsupported URL scheme: %1</source>
        <translation>Unsupported URL scheme: %1</translation>
    </message>
    <message>
        <source>A relative URL needs a previous request to resolve against</source>
        <translation>A relative URL needs a previous request to resolve against</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>Cannot start the HTTP library</source>
        <translation>Cannot start the HTTP library</translation>
    </message>
    <message>
        <source>Could not resolve host: %1</source>
        <translation>Could not resolve host: %1</translation>
    </message>
    <message>
        <source>Failed to connect to %1 port %2 after %3 ms: %4</source>
        <translation>Failed to connect to %1 port %2 after %3 ms: %4</translation>
    </message>
    <message>
        <source>Couldn&apos;t connect to server</source>
        <translation>Couldn&apos;t connect to server</translation>
    </message>
    <message>
        <source>Empty reply from server</source>
        <translation>Empty reply from server</translation>
    </message>
    <message>
        <source>Recv failure: %1</source>
        <translation>Recv failure: %1</translation>
    </message>
    <message>
        <source>Send failure: %1</source>
        <translation>Send failure: %1</translation>
    </message>
    <message>
        <source>Timeout was reached</source>
        <translation>Timeout was reached</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. It %2.</source>
        <translation>Cannot open file &quot;%1&quot;. It %2.</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Cannot open file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Cannot read file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. Line %2 is longer than %3</source>
        <translation>Cannot read file &quot;%1&quot;. Line %2 is longer than %3</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>is a symbolic link, not a regular file</source>
        <translation>is a symbolic link, not a regular file</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>cannot be read: %1</translation>
    </message>
    <message>
        <source>is too large to read (over %1)</source>
        <translation>is too large to read (over %1)</translation>
    </message>
    <message>
        <source>capturar: &quot;%1&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</source>
        <translation>capturar: &quot;%1&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</translation>
    </message>
    <message>
        <source>capturar %1: no regular expression after the name</source>
        <translation>capturar %1: no regular expression after the name</translation>
    </message>
    <message>
        <source>capturarjson on line %1: &quot;%2&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</source>
        <translation>capturarjson on line %1: &quot;%2&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</translation>
    </message>
    <message>
        <source>capturarjson %1 on line %2: the path &quot;%3&quot; cannot be read: %4</source>
        <translation>capturarjson %1 on line %2: the path &quot;%3&quot; cannot be read: %4</translation>
    </message>
    <message>
        <source>calcular on line %1: &quot;%2&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</source>
        <translation>calcular on line %1: &quot;%2&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</translation>
    </message>
    <message>
        <source>calcular %1 on line %2: %3</source>
        <translation>calcular %1 on line %2: %3</translation>
    </message>
    <message>
        <source>calcular %1 on line %2: the value has %3 bytes, more than the 64 KiB a value may have</source>
        <translation>calcular %1 on line %2: the value has %3 bytes, more than the 64 KiB a value may have</translation>
    </message>
    <message>
        <source>executar on line %1: &quot;%2&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</source>
        <translation>executar on line %1: &quot;%2&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</translation>
    </message>
    <message>
        <source>executar %1 on line %2: no command line after the name</source>
        <translation>executar %1 on line %2: no command line after the name</translation>
    </message>
    <message>
        <source>executar %1 on line %2: %3</source>
        <translation>executar %1 on line %2: %3</translation>
    </message>
    <message>
        <source>%1 ended with exit status %2</source>
        <translation>%1 ended with exit status %2</translation>
    </message>
    <message>
        <source>%1 was ended by signal %2</source>
        <translation>%1 was ended by signal %2</translation>
    </message>
    <message>
        <source>%1 was ended by signal %2 (%3)</source>
        <translation>%1 was ended by signal %2 (%3)</translation>
    </message>
    <message>
        <source>%1 did not end within %2 s: %3</source>
        <translation>%1 did not end within %2 s: %3</translation>
    </message>
    <message>
        <source>%1 wrote more than %2 KiB to its standard output: %3</source>
        <translation>%1 wrote more than %2 KiB to its standard output: %3</translation>
    </message>
    <message>
        <source>%1 wrote more than the 64 KiB a value may have</source>
        <translation>%1 wrote more than the 64 KiB a value may have</translation>
    </message>
    <message>
        <source>ended (SIGTERM)</source>
        <translation>ended (SIGTERM)</translation>
    </message>
    <message>
        <source>killed (SIGKILL) after %1 s more</source>
        <translation>killed (SIGKILL) after %1 s more</translation>
    </message>
    <message>
        <source>no command</source>
        <translation>no command</translation>
    </message>
    <message>
        <source>httpheader: &quot;%1&quot; is no header name: give NAME: VALUE</source>
        <translation>httpheader: &quot;%1&quot; is no header name: give NAME: VALUE</translation>
    </message>
    <message>
        <source>httpheader: the header %1 is refused: the program sets it itself (for Authorization, use httpuser and httppass)</source>
        <translation>httpheader: the header %1 is refused: the program sets it itself (for Authorization, use httpuser and httppass)</translation>
    </message>
    <message>
        <source>httpheader %1: the value must be one line</source>
        <translation>httpheader %1: the value must be one line</translation>
    </message>
    <message>
        <source>httpjson: not JSON: %1</source>
        <translation>httpjson: not JSON: %1</translation>
    </message>
    <message>
        <source>httpxml on line %1: not well-formed XML: %2</source>
        <translation>httpxml on line %1: not well-formed XML: %2</translation>
    </message>
    <message>
        <source>the value of ${%1} is longer than 64 KiB</source>
        <translation>the value of ${%1} is longer than 64 KiB</translation>
    </message>
    <message>
        <source>${%1}: %2</source>
        <translation>${%1}: %2</translation>
    </message>
    <message>
        <source>the regular expression does not compile: %1 at offset %2</source>
        <translation>the regular expression does not compile: %1 at offset %2</translation>
    </message>
    <message>
        <source>out of memory for the regular expression</source>
        <translation>out of memory for the regular expression</translation>
    </message>
    <message>
        <source>the regular expression failed: %1</source>
        <translation>the regular expression failed: %1</translation>
    </message>
    <message>
        <source>%1 at character %2 of the expression</source>
        <translation>%1 at character %2 of the expression</translation>
    </message>
    <message>
        <source>no expression</source>
        <translation>no expression</translation>
    </message>
    <message>
        <source>found %1 where &quot;+&quot; or the end of the expression should be</source>
        <translation>found %1 where &quot;+&quot; or the end of the expression should be</translation>
    </message>
    <message>
        <source>the expression ends where a value should be</source>
        <translation>the expression ends where a value should be</translation>
    </message>
    <message>
        <source>found %1 where a value should be: quoted text, a number, ${NAME} or a function call</source>
        <translation>found %1 where a value should be: quoted text, a number, ${NAME} or a function call</translation>
    </message>
    <message>
        <source>&quot;$&quot; without a reference: ${ then a NAME of letters, digits, _-.: and }</source>
        <translation>&quot;$&quot; without a reference: ${ then a NAME of letters, digits, _-.: and }</translation>
    </message>
    <message>
        <source>quoted text not closed</source>
        <translation>quoted text not closed</translation>
    </message>
    <message>
        <source>unknown escape in quoted text: only \&quot; and \\</source>
        <translation>unknown escape in quoted text: only \&quot; and \\</translation>
    </message>
    <message>
        <source>unknown function %1</source>
        <translation>unknown function %1</translation>
    </message>
    <message>
        <source>%1 is no value: write text in double quotes</source>
        <translation>%1 is no value: write text in double quotes</translation>
    </message>
    <message>
        <source>%1 without &quot;(&quot; after it</source>
        <translation>%1 without &quot;(&quot; after it</translation>
    </message>
    <message>
        <source>functions nested more than %1 deep</source>
        <translation>functions nested more than %1 deep</translation>
    </message>
    <message>
        <source>found %1 where &quot;+&quot;, &quot;,&quot; or &quot;)&quot; should be</source>
        <translation>found %1 where &quot;+&quot;, &quot;,&quot; or &quot;)&quot; should be</translation>
    </message>
    <message>
        <source>the expression is longer than 64 KiB</source>
        <translation>the expression is longer than 64 KiB</translation>
    </message>
    <message>
        <source>the end of the expression</source>
        <translation>the end of the expression</translation>
    </message>
    <message>
        <source>${%1} names no value</source>
        <translation>${%1} names no value</translation>
    </message>
    <message>
        <source>an odd number of hexadecimal digits</source>
        <translation>an odd number of hexadecimal digits</translation>
    </message>
    <message>
        <source>a byte that is no hexadecimal digit (0-9, a-f, A-F)</source>
        <translation>a byte that is no hexadecimal digit (0-9, a-f, A-F)</translation>
    </message>
    <message>
        <source>no base64 text (A-Z, a-z, 0-9, + and /, then = to fill)</source>
        <translation>no base64 text (A-Z, a-z, 0-9, + and /, then = to fill)</translation>
    </message>
    <message>
        <source>the value is no UTF-8 text</source>
        <translation>the value is no UTF-8 text</translation>
    </message>
    <message>
        <source>more than 64 MiB of values computed in all, the bound of a calculation&apos;s time</source>
        <translation>more than 64 MiB of values computed in all, the bound of a calculation&apos;s time</translation>
    </message>
    <message>
        <source>the answer is empty</source>
        <translation>the answer is empty</translation>
    </message>
    <message>
        <source>the answer is not JSON: %1</source>
        <translation>the answer is not JSON: %1</translation>
    </message>
    <message>
        <source>%1, it begins &quot;%2&quot;</source>
        <translation>%1, it begins &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 is missing: %2</source>
        <translation>%1 is missing: %2</translation>
    </message>
    <message>
        <source>%1 is %2, not an array</source>
        <translation>%1 is %2, not an array</translation>
    </message>
    <message>
        <source>%1 is %2, not an object</source>
        <translation>%1 is %2, not an object</translation>
    </message>
    <message>
        <source>%1 is %2, not a string, number or boolean</source>
        <translation>%1 is %2, not a string, number or boolean</translation>
    </message>
    <message>
        <source>%1 holds no element</source>
        <translation>%1 holds no element</translation>
    </message>
    <message>
        <source>%1 holds 1 element</source>
        <translation>%1 holds 1 element</translation>
    </message>
    <message>
        <source>%1 holds %2 elements</source>
        <translation>%1 holds %2 elements</translation>
    </message>
    <message>
        <source>%1 holds no member</source>
        <translation>%1 holds no member</translation>
    </message>
    <message>
        <source>%1 holds the member %2</source>
        <translation>%1 holds the member %2</translation>
    </message>
    <message>
        <source>%1 holds the members %2</source>
        <translation>%1 holds the members %2</translation>
    </message>
    <message>
        <source>no HTTP answer before it in this run</source>
        <translation>no HTTP answer before it in this run</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>a string</translation>
    </message>
    <message>
        <source>a boolean</source>
        <translation>a boolean</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>a number</translation>
    </message>
    <message>
        <source>an object of 1 member</source>
        <translation>an object of 1 member</translation>
    </message>
    <message>
        <source>an object of %1 members</source>
        <translation>an object of %1 members</translation>
    </message>
    <message>
        <source>an array of 1 element</source>
        <translation>an array of 1 element</translation>
    </message>
    <message>
        <source>an array of %1 elements</source>
        <translation>an array of %1 elements</translation>
    </message>
    <message>
        <source>the Secret Service: no session bus is there</source>
        <translation>the Secret Service: no session bus is there</translation>
    </message>
    <message>
        <source>the Secret Service: %1 cancelled</source>
        <translation>the Secret Service: %1 cancelled</translation>
    </message>
    <message>
        <source>the Secret Service holds %1 in a locked keyring: unlock it (log in to the desktop)</source>
        <translation>the Secret Service holds %1 in a locked keyring: unlock it (log in to the desktop)</translation>
    </message>
    <message>
        <source>the secret %1 is longer than 64 KiB</source>
        <translation>the secret %1 is longer than 64 KiB</translation>
    </message>
    <message>
        <source>the secret %1 in %2 is longer than 64 KiB</source>
        <translation>the secret %1 in %2 is longer than 64 KiB</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>cannot create %1: %2</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>cannot write beside %1: %2</source>
        <translation>cannot write beside %1: %2</translation>
    </message>
    <message>
        <source>cannot write beside %1: no free name for a new file</source>
        <translation>cannot write beside %1: no free name for a new file</translation>
    </message>
    <message>
        <source>cannot replace %1: %2</source>
        <translation>cannot replace %1: %2</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>cannot remove %1: %2</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Connection refused</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Connection reset by peer</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>No route to host</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>Network is unreachable</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Broken pipe</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Device or resource busy</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>No such device</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>Inappropriate ioctl for device</source>
        <translation>Inappropriate ioctl for device</translation>
    </message>
    <message>
        <source>Exec format error</source>
        <translation>Exec format error</translation>
    </message>
    <message>
        <source>Cannot assign requested address</source>
        <translation>Cannot assign requested address</translation>
    </message>
    <message>
        <source>Name or service not known</source>
        <translation>Name or service not known</translation>
    </message>
    <message>
        <source>Temporary failure in name resolution</source>
        <translation>Temporary failure in name resolution</translation>
    </message>
    <message>
        <source>No address associated with hostname</source>
        <translation>No address associated with hostname</translation>
    </message>
    <message>
        <source>no answer within %1</source>
        <translation>no answer within %1</translation>
    </message>
    <message>
        <source>answered %1</source>
        <translation>answered %1</translation>
    </message>
    <message>
        <source>answered %1 (a redirect, as a captive portal or a router&apos;s own page gives)</source>
        <translation>answered %1 (a redirect, as a captive portal or a router&apos;s own page gives)</translation>
    </message>
    <message>
        <source>no address for &quot;%1&quot;: %2</source>
        <translation>no address for &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>the previous look-up of &quot;%1&quot; has not ended yet</source>
        <translation>the previous look-up of &quot;%1&quot; has not ended yet</translation>
    </message>
    <message>
        <source>cannot start a look-up: %1</source>
        <translation>cannot start a look-up: %1</translation>
    </message>
    <message>
        <source>no answer for &quot;%1&quot; within %2</source>
        <translation>no answer for &quot;%1&quot; within %2</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>cannot make %1 private: %2</source>
        <translation>cannot make %1 private: %2</translation>
    </message>
    <message>
        <source>cannot lock %1: %2</source>
        <translation>cannot lock %1: %2</translation>
    </message>
    <message>
        <source>cannot lock %1: another process holds it</source>
        <translation>cannot lock %1: another process holds it</translation>
    </message>
    <message>
        <source>%1 port %2</source>
        <translation>%1 port %2</translation>
    </message>
    <message>
        <source>Could not connect to server</source>
        <translation>Could not connect to server</translation>
    </message>
</context>
<context>
    <name>RunWords</name>
    <message>
        <source> na linha %1</source>
        <translation> at line %1</translation>
    </message>
    <message>
        <source> na linha %1 (%2)</source>
        <translation> at line %1 (%2)</translation>
    </message>
    <message>
        <source>concluída</source>
        <translation>completed</translation>
    </message>
    <message>
        <source>concluída com falha HTTP</source>
        <translation>completed with an HTTP failure</translation>
    </message>
    <message>
        <source>falhou</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>credenciais recusadas</source>
        <translation>credentials refused</translation>
    </message>
    <message>
        <source>sem script</source>
        <translation>no script</translation>
    </message>
    <message>
        <source>interrompida</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>em curso</source>
        <translation>running</translation>
    </message>
    <message>
        <source>falha HTTP</source>
        <translation>HTTP failure</translation>
    </message>
    <message>
        <source>erro</source>
        <translation>error</translation>
    </message>
    <message>
        <source>horário</source>
        <translation>schedule</translation>
    </message>
    <message>
        <source>now</source>
        <translation>now</translation>
    </message>
    <message>
        <source>now!</source>
        <translation>now!</translation>
    </message>
    <message>
        <source>menu</source>
        <translation>menu</translation>
    </message>
    <message>
        <source>contagem</source>
        <translation>countdown</translation>
    </message>
    <message>
        <source>vigia</source>
        <translation>watch</translation>
    </message>
    <message>
        <source>segundo arranque</source>
        <translation>second start</translation>
    </message>
    <message>
        <source>pedida durante a anterior</source>
        <translation>asked for during the previous one</translation>
    </message>
</context>
<context>
    <name>ScheduleRefusal</name>
    <message>
        <source>Sem nenhuma hora nem &quot;now&quot;, nada seria executado.</source>
        <translation>No time of day and no &quot;now&quot;: nothing would ever run.</translation>
    </message>
    <message>
        <source>%1 não se lê como hora: nada seria executado.</source>
        <translation>%1 cannot be read as a time of day: nothing would ever run.</translation>
    </message>
    <message>
        <source>%1 não se leem como horas: nada seria executado.</source>
        <translation>%1 cannot be read as times of day: nothing would ever run.</translation>
    </message>
    <message>
        <source>%1 não se lê como hora e nunca chegaria.</source>
        <translation>%1 cannot be read as a time of day and would never come.</translation>
    </message>
    <message>
        <source>%1 não se leem como horas e nunca chegariam.</source>
        <translation>%1 cannot be read as times of day and would never come.</translation>
    </message>
</context>
<context>
    <name>TrayTip</name>
    <message>
        <source>a executar</source>
        <translation>running</translation>
    </message>
    <message>
        <source>a executar a etapa %1</source>
        <translation>running step %1</translation>
    </message>
    <message>
        <source>próxima: %1</source>
        <translation>next: %1</translation>
    </message>
    <message>
        <source>credenciais recusadas: nada corre até o script mudar</source>
        <translation>credentials refused: nothing runs until the script changes</translation>
    </message>
    <message>
        <source>ligação em baixo, nova tentativa às %1</source>
        <translation>connection down, next attempt at %1</translation>
    </message>
    <message>
        <source>próxima: nenhuma</source>
        <translation>next: none</translation>
    </message>
    <message>
        <source>última: %1</source>
        <translation>last: %1</translation>
    </message>
    <message>
        <source>Horário: %1</source>
        <translation>Schedule: %1</translation>
    </message>
</context>
<context>
    <name>vintalo::CountdownWindow</name>
    <message>
        <source>&amp;Executar agora</source>
        <translation>&amp;Run now</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message numerus="yes">
        <source>Faltam %n s</source>
        <translation>
            <numerusform>%n s left</numerusform>
            <numerusform>%n s left</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vintalo::HistoryWindow</name>
    <message>
        <source>Vintalo — Histórico</source>
        <translation>Vintalo — History</translation>
    </message>
    <message>
        <source>Quando</source>
        <translation>When</translation>
    </message>
    <message>
        <source>Origem</source>
        <translation>Trigger</translation>
    </message>
    <message>
        <source>Resultado</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>Linha</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Duração</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Escolha uma execução para ver o texto do erro.</source>
        <translation>Pick a run to see its error text.</translation>
    </message>
    <message>
        <source>Execuções</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>Início</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Fim</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Recuperada</source>
        <translation>Recovered</translation>
    </message>
    <message>
        <source>Sondas</source>
        <translation>Probes</translation>
    </message>
    <message>
        <source>Causa</source>
        <translation>Cause</translation>
    </message>
    <message>
        <source>Resolvida por</source>
        <translation>Fixed by</translation>
    </message>
    <message>
        <source>uma execução</source>
        <translation>a run</translation>
    </message>
    <message>
        <source>etapa %1 (%2)</source>
        <translation>step %1 (%2)</translation>
    </message>
    <message>
        <source>ligação local</source>
        <translation>local link</translation>
    </message>
    <message>
        <source>router</source>
        <translation>router</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>portal cativo</source>
        <translation>captive portal</translation>
    </message>
    <message>
        <source>internet</source>
        <translation>internet</translation>
    </message>
    <message>
        <source>desconhecida</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Quedas</source>
        <translation>Outages</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Os registos não podem ser lidos: %1</source>
        <translation>The records cannot be read: %1</translation>
    </message>
    <message>
        <source>Script: %1</source>
        <translation>Script: %1</translation>
    </message>
    <message>
        <source>Erro: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>Verificação: %1</source>
        <translation>Verification: %1</translation>
    </message>
    <message>
        <source>em curso</source>
        <translation>ongoing</translation>
    </message>
    <message>
        <source>fim desconhecido</source>
        <translation>end unknown</translation>
    </message>
    <message>
        <source> (recuperou)</source>
        <translation> (recovered)</translation>
    </message>
    <message>
        <source>nenhuma</source>
        <translation>none</translation>
    </message>
    <message>
        <source>sim</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>não</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Script</translation>
    </message>
    <message>
        <source>Nenhuma queda registada. As quedas vêm do modo de vigia: iniciado com --watch, o programa verifica a ligação com sondas e regista aqui cada queda, com as execuções feitas durante ela.</source>
        <translation>No outage recorded. Outages come from watch mode: started with --watch, the program checks the connection with probes and records each outage here, with the runs made during it.</translation>
    </message>
</context>
<context>
    <name>vintalo::OutageTimelineView</name>
    <message>
        <source>ligação local</source>
        <translation>local link</translation>
    </message>
    <message>
        <source>router</source>
        <translation>router</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>portal</source>
        <translation>portal</translation>
    </message>
    <message>
        <source>internet</source>
        <translation>internet</translation>
    </message>
    <message>
        <source>desconhecida</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>sem queda</source>
        <translation>up</translation>
    </message>
    <message>
        <source>fora do período</source>
        <translation>outside the period</translation>
    </message>
    <message>
        <source>%1, fim desconhecido</source>
        <translation>%1, end unknown</translation>
    </message>
    <message>
        <source>%1 até agora (em curso)</source>
        <translation>%1 until now (ongoing)</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>%1; causa: %2</source>
        <translation>%1; cause: %2</translation>
    </message>
</context>
<context>
    <name>vintalo::ScheduleDialog</name>
    <message>
        <source>&amp;Hora:</source>
        <translation>&amp;Time:</translation>
    </message>
    <message>
        <source>Deve inserir a hora no formato hh:mm ou hh:mm:ss
Para especificar várias horas deve separá-las por ;
Exemplo: 01:15;07:45</source>
        <translation>Enter the time as hh:mm or hh:mm:ss
To give several times, separate them by ;
Example: 01:15;07:45</translation>
    </message>
    <message>
        <source>I&amp;niciar com a sessão</source>
        <translation>Start with the &amp;session</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>vintalo::StandInWindow</name>
    <message>
        <source>Não foi encontrada uma área de notificação; o ícone do Vintalo
aparece logo que houver uma. Entretanto, estes botões fazem o
mesmo que o menu do ícone, e fechar esta janela termina o programa.</source>
        <translation>No notification area was found; the Vintalo icon appears
as soon as there is one. Meanwhile these buttons do what
the icon&apos;s menu does, and closing this window ends the program.</translation>
    </message>
    <message>
        <source>&amp;Hora...</source>
        <translation>&amp;Schedule...</translation>
    </message>
    <message>
        <source>H&amp;istórico...</source>
        <translation>H&amp;istory...</translation>
    </message>
    <message>
        <source>&amp;Vintalo agora</source>
        <translation>&amp;Vintalo now</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>vintalo::TrayIcon</name>
    <message>
        <source>Hora...</source>
        <translation>Schedule...</translation>
    </message>
    <message>
        <source>Histórico...</source>
        <translation>History...</translation>
    </message>
    <message>
        <source>Vintalo agora</source>
        <translation>Vintalo now</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
