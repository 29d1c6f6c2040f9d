<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="pt">
<context>
    <name>Application</name>
    <message>
        <source>O início com a sessão falhou: %1</source>
        <translation>O início com a sessão falhou: %1</translation>
    </message>
    <message>
        <source>Vai executar %1 (não encontrado)</source>
        <translation>Vai executar %1 (não encontrado)</translation>
    </message>
    <message>
        <source>Vai executar %1</source>
        <translation>Vai executar %1</translation>
    </message>
    <message>
        <source>Vai executar %1 (%2)</source>
        <translation>Vai executar %1 (%2)</translation>
    </message>
    <message>
        <source>%1, etapa %2</source>
        <translation>%1, etapa %2</translation>
    </message>
    <message>
        <source>Vintalo: %1</source>
        <translation>Vintalo: %1</translation>
    </message>
    <message>
        <source>Vintalo: %1, com uma falha</source>
        <translation>Vintalo: %1, com uma falha</translation>
    </message>
    <message>
        <source>O Vintalo já está a correr</source>
        <translation>O Vintalo já está a correr</translation>
    </message>
    <message>
        <source>Vintalo: horário novo</source>
        <translation>Vintalo: horário novo</translation>
    </message>
</context>
<context>
    <name>EngineText</name>
    <message>
        <source>Could not find the script file (vintalo_router.txt). The file should be in the same directory as the program&apos;s executable.</source>
        <translation>Não foi possível encontrar o ficheiro de script (vintalo_router.txt). O ficheiro deverá estar na mesma directoria que o executável do programa.</translation>
    </message>
    <message>
        <source>Could not find the script file (vintalo_router.txt). The file should be in the same directory as the program&apos;s executable. %1</source>
        <translation>Não foi possível encontrar o ficheiro de script (vintalo_router.txt). O ficheiro deverá estar na mesma directoria que o executável do programa. %1</translation>
    </message>
    <message>
        <source>It is also looked for at %1.</source>
        <translation>Também é procurado em %1.</translation>
    </message>
    <message>
        <source>It is also looked for at %1. There is an example at %2.</source>
        <translation>Também é procurado em %1. Há um exemplo em %2.</translation>
    </message>
    <message>
        <source>Could not find the script file %1 (given by --script).</source>
        <translation>Não foi possível encontrar o ficheiro de script %1 (dado por --script).</translation>
    </message>
    <message>
        <source>Could not find the script file %1 (given by --script). There is an example at %2.</source>
        <translation>Não foi possível encontrar o ficheiro de script %1 (dado por --script). Há um exemplo em %2.</translation>
    </message>
    <message>
        <source>Timeout in the command &quot;esperar&quot; (line: %1), script aborted.</source>
        <translation>Timeout no comando &quot;esperar&quot; (linha: %1), script abortado.</translation>
    </message>
    <message>
        <source>no open connection while waiting for &quot;%1&quot; (line: %2), script aborted.</source>
        <translation>sem ligação aberta enquanto esperava &quot;%1&quot; (linha: %2), script abortado.</translation>
    </message>
    <message>
        <source>connection closed by the other side while waiting for &quot;%1&quot; (line: %2), script aborted.</source>
        <translation>ligação fechada pelo outro lado enquanto esperava &quot;%1&quot; (linha: %2), script abortado.</translation>
    </message>
    <message>
        <source>connection reset by the other side while waiting for &quot;%1&quot; (line: %2), script aborted.</source>
        <translation>ligação interrompida (reset) pelo outro lado enquanto esperava &quot;%1&quot; (linha: %2), script abortado.</translation>
    </message>
    <message>
        <source>capturar %1 (line: %2): nothing to search (no HTTP answer and no esperar before), script aborted.</source>
        <translation>capturar %1 (linha: %2): nada para procurar (nenhuma resposta HTTP nem esperar antes), script abortado.</translation>
    </message>
    <message>
        <source>capturar %1 (line: %2): nothing found in the text that begins &quot;%3&quot;, script aborted.</source>
        <translation>capturar %1 (linha: %2): nada encontrado no texto que começa por &quot;%3&quot;, script abortado.</translation>
    </message>
    <message>
        <source>capturarjson %1 (line: %2): %3, script aborted.</source>
        <translation>capturarjson %1 (linha: %2): %3, script abortado.</translation>
    </message>
    <message>
        <source>connection to %1 failed: %2</source>
        <translation>a ligação a %1 falhou: %2</translation>
    </message>
    <message>
        <source>GET failed: %1</source>
        <translation>GET falhou: %1</translation>
    </message>
    <message>
        <source>POST failed: %1</source>
        <translation>POST falhou: %1</translation>
    </message>
    <message>
        <source>exec on line %1: %2</source>
        <translation>exec na linha %1: %2</translation>
    </message>
    <message>
        <source>could not start %1: %2</source>
        <translation>não foi possível iniciar %1: %2</translation>
    </message>
    <message>
        <source>not found on PATH</source>
        <translation>não encontrado no PATH</translation>
    </message>
    <message>
        <source>nothing to start</source>
        <translation>nada para iniciar</translation>
    </message>
    <message>
        <source>the program was asked to end</source>
        <translation>foi pedido ao programa que terminasse</translation>
    </message>
    <message>
        <source>recovered after %1 s</source>
        <translation>recuperada após %1 s</translation>
    </message>
    <message>
        <source>still down</source>
        <translation>ainda em baixo</translation>
    </message>
    <message>
        <source>Cannot connect to %1 port %2: %3</source>
        <translation>Não é possível ligar a %1 porta %2: %3</translation>
    </message>
    <message>
        <source>Cannot connect to %1 port %2: no answer within %3.</source>
        <translation>Não é possível ligar a %1 porta %2: sem resposta em %3.</translation>
    </message>
    <message>
        <source>Cannot resolve host name &quot;%1&quot;.</source>
        <translation>Não é possível resolver o nome &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Cannot resolve host name &quot;%1&quot;: %2</source>
        <translation>Não é possível resolver o nome &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Cannot resolve host name &quot;%1&quot;: no answer within %2.</source>
        <translation>Não é possível resolver o nome &quot;%1&quot;: sem resposta em %2.</translation>
    </message>
    <message>
        <source>Host name is empty.</source>
        <translation>O nome do anfitrião está vazio.</translation>
    </message>
    <message>
        <source>Cannot create a socket: %1</source>
        <translation>Não é possível criar um socket: %1</translation>
    </message>
    <message>
        <source>Cannot open the console: no answer within %1.</source>
        <translation>Não é possível abrir a consola: sem resposta em %1.</translation>
    </message>
    <message>
        <source>The connection failed.</source>
        <translation>A ligação falhou.</translation>
    </message>
    <message>
        <source>The connection broke.</source>
        <translation>A ligação quebrou-se.</translation>
    </message>
    <message>
        <source>Cannot write to the connection: %1</source>
        <translation>Não é possível escrever na ligação: %1</translation>
    </message>
    <message>
        <source>Cannot write to the connection: the peer has taken nothing for %1.</source>
        <translation>Não é possível escrever na ligação: o outro lado não recebeu nada durante %1.</translation>
    </message>
    <message>
        <source>Invalid port %1.</source>
        <translation>Porta inválida: %1.</translation>
    </message>
    <message>
        <source>%1 is not available.</source>
        <translation>%1 não está disponível.</translation>
    </message>
    <message>
        <source>A password in the console address is not accepted: give it with sshpass.</source>
        <translation>Uma palavra-passe no endereço da consola não é aceite: indique-a com sshpass.</translation>
    </message>
    <message>
        <source>Invalid port %1 in the console address: give a number from 1 to 65535.</source>
        <translation>Porta inválida %1 no endereço da consola: indique um número de 1 a 65535.</translation>
    </message>
    <message>
        <source>No host in the console address.</source>
        <translation>Não há anfitrião no endereço da consola.</translation>
    </message>
    <message>
        <source>Invalid host %1 in the console address.</source>
        <translation>Anfitrião inválido %1 no endereço da consola.</translation>
    </message>
    <message>
        <source>Unexpected text %1 after the host in the console address.</source>
        <translation>Texto inesperado %1 depois do anfitrião no endereço da consola.</translation>
    </message>
    <message>
        <source>No device path in the console address.</source>
        <translation>Não há caminho de dispositivo no endereço da consola.</translation>
    </message>
    <message>
        <source>Cannot open the serial device %1: %2.</source>
        <translation>Não é possível abrir o dispositivo série %1: %2.</translation>
    </message>
    <message>
        <source>The serial device %1 is no character device: it is %2.</source>
        <translation>O dispositivo série %1 não é um dispositivo de caracteres: é %2.</translation>
    </message>
    <message>
        <source>The serial device %1 is in use: another program has locked it.</source>
        <translation>O dispositivo série %1 está em uso: outro programa bloqueou-o.</translation>
    </message>
    <message>
        <source>Cannot lock the serial device %1: %2.</source>
        <translation>Não é possível bloquear o dispositivo série %1: %2.</translation>
    </message>
    <message>
        <source>The device %1 is no serial line: %2.</source>
        <translation>O dispositivo %1 não é uma linha série: %2.</translation>
    </message>
    <message>
        <source>Cannot set up the serial device %1: %2.</source>
        <translation>Não é possível configurar o dispositivo série %1: %2.</translation>
    </message>
    <message>
        <source>Unsupported baud rate &quot;%1&quot; for %2: use one of %3.</source>
        <translation>Velocidade &quot;%1&quot; não suportada para %2: use uma de %3.</translation>
    </message>
    <message>
        <source>The serial device %1 is in use: the lock file %2 names the running process %3.</source>
        <translation>O dispositivo série %1 está em uso: o ficheiro de bloqueio %2 indica o processo em curso %3.</translation>
    </message>
    <message>
        <source>The serial device %1 is locked by %2, which names no process: remove it if no program uses the device.</source>
        <translation>O dispositivo série %1 está bloqueado por %2, que não indica nenhum processo: remova-o se nenhum programa usar o dispositivo.</translation>
    </message>
    <message>
        <source>The serial device %1 is in use: another program took %2 at the same moment.</source>
        <translation>O dispositivo série %1 está em uso: outro programa tomou %2 no mesmo instante.</translation>
    </message>
    <message>
        <source>The SSH host key of %1 is unknown: it is not pinned with sshpin and not in %2. No credential was sent. If the key (%3) is the device&apos;s own, this script line accepts it: sshpin %4</source>
        <translation>A chave de anfitrião SSH de %1 é desconhecida: não está fixada com sshpin nem em %2. Nenhuma credencial foi enviada. Se a chave (%3) for a do próprio dispositivo, esta linha do script aceita-a: sshpin %4</translation>
    </message>
    <message>
        <source>The SSH host key of %1 has CHANGED: %2 holds another key for it. The device may have been reset, or someone may be listening in. No credential was sent. If the key (%3) is the device&apos;s own, this script line accepts it: sshpin %4</source>
        <translation>A chave de anfitrião SSH de %1 MUDOU: %2 guarda outra chave para ele. O dispositivo pode ter sido reposto, ou alguém pode estar à escuta. Nenhuma credencial foi enviada. Se a chave (%3) for a do próprio dispositivo, esta linha do script aceita-a: sshpin %4</translation>
    </message>
    <message>
        <source>The SSH host key of %1 does not match the sshpin of the script. The device may have been reset, or someone may be listening in. No credential was sent. If the key (%2) is the device&apos;s own, this script line accepts it: sshpin %3</source>
        <translation>A chave de anfitrião SSH de %1 não corresponde ao sshpin do script. O dispositivo pode ter sido reposto, ou alguém pode estar à escuta. Nenhuma credencial foi enviada. Se a chave (%2) for a do próprio dispositivo, esta linha do script aceita-a: sshpin %3</translation>
    </message>
    <message>
        <source>Cannot start an SSH session: out of memory.</source>
        <translation>Não é possível iniciar uma sessão SSH: memória esgotada.</translation>
    </message>
    <message>
        <source>Cannot set up the SSH session for %1: %2</source>
        <translation>Não é possível preparar a sessão SSH para %1: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 and this program have no algorithm in common, even with sshlegacy: %2</source>
        <translation>O servidor SSH %1 e este programa não têm nenhum algoritmo em comum, nem com sshlegacy: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 and this program have no algorithm in common: %2 sshlegacy may help: it also offers the older algorithms of old devices.</source>
        <translation>O servidor SSH %1 e este programa não têm nenhum algoritmo em comum: %2 sshlegacy pode ajudar: oferece também os algoritmos mais antigos de dispositivos antigos.</translation>
    </message>
    <message>
        <source>SSH connection to %1 failed: %2</source>
        <translation>A ligação SSH a %1 falhou: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 showed no host key.</source>
        <translation>O servidor SSH %1 não mostrou nenhuma chave de anfitrião.</translation>
    </message>
    <message>
        <source>Cannot read the host key of the SSH server %1.</source>
        <translation>Não é possível ler a chave de anfitrião do servidor SSH %1.</translation>
    </message>
    <message>
        <source>SSH login as &quot;%1&quot; on %2 failed: %3</source>
        <translation>O início de sessão SSH como &quot;%1&quot; em %2 falhou: %3</translation>
    </message>
    <message>
        <source>SSH login as &quot;%1&quot; on %2 refused: %3</source>
        <translation>O início de sessão SSH como &quot;%1&quot; em %2 foi recusado: %3</translation>
    </message>
    <message>
        <source>Cannot read the SSH key file %1: it %2.</source>
        <translation>Não é possível ler o ficheiro de chave SSH %1: %2.</translation>
    </message>
    <message>
        <source>Cannot read the SSH key file %1: there is no such file.</source>
        <translation>Não é possível ler o ficheiro de chave SSH %1: o ficheiro não existe.</translation>
    </message>
    <message>
        <source>Cannot read the SSH key file %1: it is not a private key this program can use.</source>
        <translation>Não é possível ler o ficheiro de chave SSH %1: não é uma chave privada que este programa possa usar.</translation>
    </message>
    <message>
        <source>Cannot open an SSH channel to %1: %2</source>
        <translation>Não é possível abrir um canal SSH para %1: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 opened no session: %2</source>
        <translation>O servidor SSH %1 não abriu nenhuma sessão: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 refused a pseudo-terminal: %2</source>
        <translation>O servidor SSH %1 recusou um pseudo-terminal: %2</translation>
    </message>
    <message>
        <source>The SSH server %1 refused a shell: %2</source>
        <translation>O servidor SSH %1 recusou uma shell: %2</translation>
    </message>
    <message>
        <source>Cannot start the SSH console: no event descriptor left.</source>
        <translation>Não é possível iniciar a consola SSH: não resta nenhum descritor de eventos.</translation>
    </message>
    <message>
        <source>Cannot check the host key of the SSH server %1: %2.</source>
        <translation>Não é possível verificar a chave de anfitrião do servidor SSH %1: %2.</translation>
    </message>
    <message>
        <source>Invalid sshpin &quot;%1&quot;: write SHA256: and the 43 characters that ssh-keygen -l or vintalo_router --pin print.</source>
        <translation>sshpin &quot;%1&quot; inválido: escreva SHA256: e os 43 caracteres que ssh-keygen -l ou vintalo_router --pin mostram.</translation>
    </message>
    <message>
        <source>sshpin names no key: write SHA256: and the 43 characters that ssh-keygen -l or vintalo_router --pin print.</source>
        <translation>sshpin não indica nenhuma chave: escreva SHA256: e os 43 caracteres que ssh-keygen -l ou vintalo_router --pin mostram.</translation>
    </message>
    <message>
        <source>No user name for the SSH login: write ssh://USER@HOST.</source>
        <translation>Sem nome de utilizador para o início de sessão SSH: escreva ssh://UTILIZADOR@ANFITRIAO.</translation>
    </message>
    <message>
        <source>HTTP %1</source>
        <translation>HTTP %1</translation>
    </message>
    <message>
        <source>HTTP %1: authentication refused</source>
        <translation>HTTP %1: autenticação recusada</translation>
    </message>
    <message>
        <source>HTTP %1: authentication refused: %2</source>
        <translation>HTTP %1: autenticação recusada: %2</translation>
    </message>
    <message>
        <source>the server calls its own nonce stale</source>
        <translation>o servidor diz que o seu próprio nonce expirou</translation>
    </message>
    <message>
        <source>HTTP %1 redirect without a location</source>
        <translation>HTTP %1: redireccionamento sem destino</translation>
    </message>
    <message>
        <source>Read timed out after %1 ms</source>
        <translation>Sem dados durante %1 ms</translation>
    </message>
    <message>
        <source>Request not complete after %1 ms</source>
        <translation>Pedido não concluído após %1 ms</translation>
    </message>
    <message>
        <source>Answer refused: a header line longer than %1 bytes, the most the HTTP library takes</source>
        <translation>Resposta recusada: uma linha de cabeçalho com mais de %1 bytes, o máximo que a biblioteca HTTP aceita</translation>
    </message>
    <message>
        <source>Redirect from https to an insecure URL refused: %1</source>
        <translation>Redireccionamento de https para um URL inseguro recusado: %1</translation>
    </message>
    <message>
        <source>The pinned key is not in the form sha256//BASE64</source>
        <translation>A chave fixada não tem a forma sha256//BASE64</translation>
    </message>
    <message>
        <source>Certificate of %1 not trusted: %2</source>
        <translation>Certificado de %1 não confiável: %2</translation>
    </message>
    <message>
        <source>Certificate of %1 not trusted: %2; if it is the router&apos;s own (subject %3, valid from %4 to %5), the script line &quot;httppin %6&quot; accepts it</source>
        <translation>Certificado de %1 não confiável: %2; se for o do próprio router (sujeito %3, válido de %4 a %5), a linha de script &quot;httppin %6&quot; aceita-o</translation>
    </message>
    <message>
        <source>Certificate of %1 not trusted: %2; its key could not be read: %3</source>
        <translation>Certificado de %1 não confiável: %2; não foi possível ler a sua chave: %3</translation>
    </message>
    <message>
        <source>No certificate within %1 ms</source>
        <translation>Nenhum certificado em %1 ms</translation>
    </message>
    <message>
        <source>The server presented no certificate</source>
        <translation>O servidor não apresentou nenhum certificado</translation>
    </message>
    <message>
        <source>Invalid URL: a host holds only letters, digits, &quot;-&quot;, &quot;.&quot; and &quot;_&quot;, or an IPv6 address in brackets</source>
        <translation>URL inválido: um anfitrião tem apenas letras, algarismos, &quot;-&quot;, &quot;.&quot; e &quot;_&quot;, ou um endereço IPv6 entre parênteses rectos</translation>
    </message>
    <message>
        <source>Invalid URL: %1</source>
        <translation>URL inválido: %1</translation>
    </message>
    <message>
        <source>Invalid URL: no host</source>
        <translation>URL inválido: sem anfitrião</translation>
    </message>
    <message>
        <source>Unsupported URL scheme: %1</source>
        <translation>Esquema de URL não suportado: %1</translation>
    </message>
    <message>
        <source>A relative URL needs a previous request to resolve against</source>
        <translation>Um URL relativo precisa de um pedido anterior em relação ao qual se resolva</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Memória esgotada</translation>
    </message>
    <message>
        <source>Cannot start the HTTP library</source>
        <translation>Não é possível iniciar a biblioteca HTTP</translation>
    </message>
    <message>
        <source>Could not resolve host: %1</source>
        <translation>Não foi possível resolver o anfitrião: %1</translation>
    </message>
    <message>
        <source>Failed to connect to %1 port %2 after %3 ms: %4</source>
        <translation>Falha ao ligar a %1 porta %2 após %3 ms: %4</translation>
    </message>
    <message>
        <source>Couldn&apos;t connect to server</source>
        <translation>Não foi possível ligar ao servidor</translation>
    </message>
    <message>
        <source>Empty reply from server</source>
        <translation>Resposta vazia do servidor</translation>
    </message>
    <message>
        <source>Recv failure: %1</source>
        <translation>Falha ao receber: %1</translation>
    </message>
    <message>
        <source>Send failure: %1</source>
        <translation>Falha ao enviar: %1</translation>
    </message>
    <message>
        <source>Timeout was reached</source>
        <translation>O tempo limite foi atingido</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. It %2.</source>
        <translation>Não é possível abrir o ficheiro &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Não é possível abrir o ficheiro &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. %2</source>
        <translation>Não é possível ler o ficheiro &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot read file &quot;%1&quot;. Line %2 is longer than %3</source>
        <translation>Não é possível ler o ficheiro &quot;%1&quot;. A linha %2 tem mais de %3</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>não é um ficheiro normal</translation>
    </message>
    <message>
        <source>is a symbolic link, not a regular file</source>
        <translation>é uma ligação simbólica, não um ficheiro normal</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>não pode ser lido: %1</translation>
    </message>
    <message>
        <source>is too large to read (over %1)</source>
        <translation>é demasiado grande para ser lido (mais de %1)</translation>
    </message>
    <message>
        <source>capturar: &quot;%1&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</source>
        <translation>capturar: &quot;%1&quot; não é um nome para um valor: uma letra ou _, seguida de até 63 letras, algarismos e _</translation>
    </message>
    <message>
        <source>capturar %1: no regular expression after the name</source>
        <translation>capturar %1: falta a expressão regular depois do nome</translation>
    </message>
    <message>
        <source>capturarjson on line %1: &quot;%2&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</source>
        <translation>capturarjson na linha %1: &quot;%2&quot; não é um nome para um valor: uma letra ou _, seguida de até 63 letras, algarismos e _</translation>
    </message>
    <message>
        <source>capturarjson %1 on line %2: the path &quot;%3&quot; cannot be read: %4</source>
        <translation>capturarjson %1 na linha %2: o caminho &quot;%3&quot; não se lê: %4</translation>
    </message>
    <message>
        <source>calcular on line %1: &quot;%2&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</source>
        <translation>calcular na linha %1: &quot;%2&quot; não é um nome para um valor: uma letra ou _, seguida de até 63 letras, algarismos e _</translation>
    </message>
    <message>
        <source>calcular %1 on line %2: %3</source>
        <translation>calcular %1 na linha %2: %3</translation>
    </message>
    <message>
        <source>calcular %1 on line %2: the value has %3 bytes, more than the 64 KiB a value may have</source>
        <translation>calcular %1 na linha %2: o valor tem %3 bytes, mais do que os 64 KiB que um valor pode ter</translation>
    </message>
    <message>
        <source>executar on line %1: &quot;%2&quot; is no name for a value: a letter or _, then up to 63 letters, digits and _</source>
        <translation>executar na linha %1: &quot;%2&quot; não é um nome para um valor: uma letra ou _, seguida de até 63 letras, algarismos e _</translation>
    </message>
    <message>
        <source>executar %1 on line %2: no command line after the name</source>
        <translation>executar %1 na linha %2: falta a linha de comando depois do nome</translation>
    </message>
    <message>
        <source>executar %1 on line %2: %3</source>
        <translation>executar %1 na linha %2: %3</translation>
    </message>
    <message>
        <source>%1 ended with exit status %2</source>
        <translation>%1 terminou com o código de saída %2</translation>
    </message>
    <message>
        <source>%1 was ended by signal %2</source>
        <translation>%1 foi terminado pelo sinal %2</translation>
    </message>
    <message>
        <source>%1 was ended by signal %2 (%3)</source>
        <translation>%1 foi terminado pelo sinal %2 (%3)</translation>
    </message>
    <message>
        <source>%1 did not end within %2 s: %3</source>
        <translation>%1 não terminou em %2 s: %3</translation>
    </message>
    <message>
        <source>%1 wrote more than %2 KiB to its standard output: %3</source>
        <translation>%1 escreveu mais de %2 KiB na sua saída padrão: %3</translation>
    </message>
    <message>
        <source>%1 wrote more than the 64 KiB a value may have</source>
        <translation>%1 escreveu mais do que os 64 KiB que um valor pode ter</translation>
    </message>
    <message>
        <source>ended (SIGTERM)</source>
        <translation>terminado (SIGTERM)</translation>
    </message>
    <message>
        <source>killed (SIGKILL) after %1 s more</source>
        <translation>morto (SIGKILL) após mais %1 s</translation>
    </message>
    <message>
        <source>no command</source>
        <translation>nenhum comando</translation>
    </message>
    <message>
        <source>httpheader: &quot;%1&quot; is no header name: give NAME: VALUE</source>
        <translation>httpheader: &quot;%1&quot; não é um nome de cabeçalho: indique NOME: VALOR</translation>
    </message>
    <message>
        <source>httpheader: the header %1 is refused: the program sets it itself (for Authorization, use httpuser and httppass)</source>
        <translation>httpheader: o cabeçalho %1 é recusado: o programa define-o ele próprio (para Authorization, use httpuser e httppass)</translation>
    </message>
    <message>
        <source>httpheader %1: the value must be one line</source>
        <translation>httpheader %1: o valor tem de ser uma só linha</translation>
    </message>
    <message>
        <source>httpjson: not JSON: %1</source>
        <translation>httpjson: não é JSON: %1</translation>
    </message>
    <message>
        <source>httpxml on line %1: not well-formed XML: %2</source>
        <translation>httpxml na linha %1: XML mal formado: %2</translation>
    </message>
    <message>
        <source>the value of ${%1} is longer than 64 KiB</source>
        <translation>o valor de ${%1} tem mais de 64 KiB</translation>
    </message>
    <message>
        <source>${%1}: %2</source>
        <translation>${%1}: %2</translation>
    </message>
    <message>
        <source>the regular expression does not compile: %1 at offset %2</source>
        <translation>a expressão regular não compila: %1 na posição %2</translation>
    </message>
    <message>
        <source>out of memory for the regular expression</source>
        <translation>memória esgotada para a expressão regular</translation>
    </message>
    <message>
        <source>the regular expression failed: %1</source>
        <translation>a expressão regular falhou: %1</translation>
    </message>
    <message>
        <source>%1 at character %2 of the expression</source>
        <translation>%1 no carácter %2 da expressão</translation>
    </message>
    <message>
        <source>no expression</source>
        <translation>nenhuma expressão</translation>
    </message>
    <message>
        <source>found %1 where &quot;+&quot; or the end of the expression should be</source>
        <translation>encontrado %1 onde deveria estar &quot;+&quot; ou o fim da expressão</translation>
    </message>
    <message>
        <source>the expression ends where a value should be</source>
        <translation>a expressão acaba onde deveria estar um valor</translation>
    </message>
    <message>
        <source>found %1 where a value should be: quoted text, a number, ${NAME} or a function call</source>
        <translation>encontrado %1 onde deveria estar um valor: texto entre aspas, um número, ${NOME} ou uma chamada de função</translation>
    </message>
    <message>
        <source>&quot;$&quot; without a reference: ${ then a NAME of letters, digits, _-.: and }</source>
        <translation>&quot;$&quot; sem referência: ${ seguido de um NOME de letras, algarismos, _-.: e }</translation>
    </message>
    <message>
        <source>quoted text not closed</source>
        <translation>texto entre aspas não fechado</translation>
    </message>
    <message>
        <source>unknown escape in quoted text: only \&quot; and \\</source>
        <translation>escape desconhecido em texto entre aspas: apenas \&quot; e \\</translation>
    </message>
    <message>
        <source>unknown function %1</source>
        <translation>função desconhecida %1</translation>
    </message>
    <message>
        <source>%1 is no value: write text in double quotes</source>
        <translation>%1 não é um valor: escreva o texto entre aspas</translation>
    </message>
    <message>
        <source>%1 without &quot;(&quot; after it</source>
        <translation>%1 sem &quot;(&quot; a seguir</translation>
    </message>
    <message>
        <source>functions nested more than %1 deep</source>
        <translation>funções encaixadas a mais de %1 níveis</translation>
    </message>
    <message>
        <source>found %1 where &quot;+&quot;, &quot;,&quot; or &quot;)&quot; should be</source>
        <translation>encontrado %1 onde deveria estar &quot;+&quot;, &quot;,&quot; ou &quot;)&quot;</translation>
    </message>
    <message>
        <source>the expression is longer than 64 KiB</source>
        <translation>a expressão tem mais de 64 KiB</translation>
    </message>
    <message>
        <source>the end of the expression</source>
        <translation>o fim da expressão</translation>
    </message>
    <message>
        <source>${%1} names no value</source>
        <translation>${%1} não indica nenhum valor</translation>
    </message>
    <message>
        <source>an odd number of hexadecimal digits</source>
        <translation>um número ímpar de algarismos hexadecimais</translation>
    </message>
    <message>
        <source>a byte that is no hexadecimal digit (0-9, a-f, A-F)</source>
        <translation>um byte que não é um algarismo hexadecimal (0-9, a-f, A-F)</translation>
    </message>
    <message>
        <source>no base64 text (A-Z, a-z, 0-9, + and /, then = to fill)</source>
        <translation>texto que não é base64 (A-Z, a-z, 0-9, + e /, depois = para completar)</translation>
    </message>
    <message>
        <source>the value is no UTF-8 text</source>
        <translation>o valor não é texto UTF-8</translation>
    </message>
    <message>
        <source>more than 64 MiB of values computed in all, the bound of a calculation&apos;s time</source>
        <translation>mais de 64 MiB de valores calculados ao todo, o limite do tempo de um cálculo</translation>
    </message>
    <message>
        <source>the answer is empty</source>
        <translation>a resposta está vazia</translation>
    </message>
    <message>
        <source>the answer is not JSON: %1</source>
        <translation>a resposta não é JSON: %1</translation>
    </message>
    <message>
        <source>%1, it begins &quot;%2&quot;</source>
        <translation>%1, começa por &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 is missing: %2</source>
        <translation>%1 não existe: %2</translation>
    </message>
    <message>
        <source>%1 is %2, not an array</source>
        <translation>%1 é %2, não uma lista</translation>
    </message>
    <message>
        <source>%1 is %2, not an object</source>
        <translation>%1 é %2, não um objecto</translation>
    </message>
    <message>
        <source>%1 is %2, not a string, number or boolean</source>
        <translation>%1 é %2, não um texto, número ou booleano</translation>
    </message>
    <message>
        <source>%1 holds no element</source>
        <translation>%1 não tem nenhum elemento</translation>
    </message>
    <message>
        <source>%1 holds 1 element</source>
        <translation>%1 tem 1 elemento</translation>
    </message>
    <message>
        <source>%1 holds %2 elements</source>
        <translation>%1 tem %2 elementos</translation>
    </message>
    <message>
        <source>%1 holds no member</source>
        <translation>%1 não tem nenhum membro</translation>
    </message>
    <message>
        <source>%1 holds the member %2</source>
        <translation>%1 tem o membro %2</translation>
    </message>
    <message>
        <source>%1 holds the members %2</source>
        <translation>%1 tem os membros %2</translation>
    </message>
    <message>
        <source>no HTTP answer before it in this run</source>
        <translation>nenhuma resposta HTTP antes dela nesta execução</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>um texto</translation>
    </message>
    <message>
        <source>a boolean</source>
        <translation>um booleano</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>um número</translation>
    </message>
    <message>
        <source>an object of 1 member</source>
        <translation>um objecto de 1 membro</translation>
    </message>
    <message>
        <source>an object of %1 members</source>
        <translation>um objecto de %1 membros</translation>
    </message>
    <message>
        <source>an array of 1 element</source>
        <translation>uma lista de 1 elemento</translation>
    </message>
    <message>
        <source>an array of %1 elements</source>
        <translation>uma lista de %1 elementos</translation>
    </message>
    <message>
        <source>the Secret Service: no session bus is there</source>
        <translation>o Secret Service: não há bus de sessão</translation>
    </message>
    <message>
        <source>the Secret Service: %1 cancelled</source>
        <translation>o Secret Service: %1 cancelado</translation>
    </message>
    <message>
        <source>the Secret Service holds %1 in a locked keyring: unlock it (log in to the desktop)</source>
        <translation>o Secret Service guarda %1 num chaveiro bloqueado: desbloqueie-o (inicie sessão no ambiente de trabalho)</translation>
    </message>
    <message>
        <source>the secret %1 is longer than 64 KiB</source>
        <translation>o segredo %1 tem mais de 64 KiB</translation>
    </message>
    <message>
        <source>the secret %1 in %2 is longer than 64 KiB</source>
        <translation>o segredo %1 em %2 tem mais de 64 KiB</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>não é possível ler %1: %2</translation>
    </message>
    <message>
        <source>cannot create %1: %2</source>
        <translation>não é possível criar %1: %2</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>não é possível escrever %1</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>não é possível escrever %1: %2</translation>
    </message>
    <message>
        <source>cannot write beside %1: %2</source>
        <translation>não é possível escrever junto de %1: %2</translation>
    </message>
    <message>
        <source>cannot write beside %1: no free name for a new file</source>
        <translation>não é possível escrever junto de %1: não há um nome livre para um ficheiro novo</translation>
    </message>
    <message>
        <source>cannot replace %1: %2</source>
        <translation>não é possível substituir %1: %2</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>não é possível remover %1: %2</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>Ligação recusada</translation>
    </message>
    <message>
        <source>Connection timed out</source>
        <translation>Tempo de ligação esgotado</translation>
    </message>
    <message>
        <source>Connection reset by peer</source>
        <translation>Ligação interrompida pelo outro lado</translation>
    </message>
    <message>
        <source>No route to host</source>
        <translation>Sem rota para o anfitrião</translation>
    </message>
    <message>
        <source>Network is unreachable</source>
        <translation>A rede não está acessível</translation>
    </message>
    <message>
        <source>Broken pipe</source>
        <translation>Canal interrompido</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>O ficheiro ou directoria não existe</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permissão negada</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>É uma directoria</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Não é uma directoria</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Dispositivo ou recurso ocupado</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>Dispositivo inexistente</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Erro de entrada/saída</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Operação não permitida</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Demasiados ficheiros abertos</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>Não há espaço livre no dispositivo</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Sistema de ficheiros só de leitura</translation>
    </message>
    <message>
        <source>Inappropriate ioctl for device</source>
        <translation>ioctl inadequado para o dispositivo</translation>
    </message>
    <message>
        <source>Exec format error</source>
        <translation>Formato de executável inválido</translation>
    </message>
    <message>
        <source>Cannot assign requested address</source>
        <translation>Não é possível atribuir o endereço pedido</translation>
    </message>
    <message>
        <source>Name or service not known</source>
        <translation>Nome ou serviço desconhecido</translation>
    </message>
    <message>
        <source>Temporary failure in name resolution</source>
        <translation>Falha temporária na resolução de nomes</translation>
    </message>
    <message>
        <source>No address associated with hostname</source>
        <translation>Nenhum endereço associado ao nome</translation>
    </message>
    <message>
        <source>no answer within %1</source>
        <translation>sem resposta em %1</translation>
    </message>
    <message>
        <source>answered %1</source>
        <translation>respondeu %1</translation>
    </message>
    <message>
        <source>answered %1 (a redirect, as a captive portal or a router&apos;s own page gives)</source>
        <translation>respondeu %1 (um redireccionamento, como o de um portal cativo ou da página do próprio router)</translation>
    </message>
    <message>
        <source>no address for &quot;%1&quot;: %2</source>
        <translation>nenhum endereço para &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>the previous look-up of &quot;%1&quot; has not ended yet</source>
        <translation>a consulta anterior de &quot;%1&quot; ainda não terminou</translation>
    </message>
    <message>
        <source>cannot start a look-up: %1</source>
        <translation>não é possível iniciar uma consulta: %1</translation>
    </message>
    <message>
        <source>no answer for &quot;%1&quot; within %2</source>
        <translation>nenhuma resposta para &quot;%1&quot; em %2</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>não é possível abrir %1: %2</translation>
    </message>
    <message>
        <source>cannot make %1 private: %2</source>
        <translation>não é possível tornar %1 privado: %2</translation>
    </message>
    <message>
        <source>cannot lock %1: %2</source>
        <translation>não é possível bloquear %1: %2</translation>
    </message>
    <message>
        <source>cannot lock %1: another process holds it</source>
        <translation>não é possível bloquear %1: outro processo tem-no</translation>
    </message>
    <message>
        <source>%1 port %2</source>
        <translation>%1 porta %2</translation>
    </message>
    <message>
        <source>Could not connect to server</source>
        <translation>Não foi possível ligar ao servidor</translation>
    </message>
</context>
<context>
    <name>RunWords</name>
    <message>
        <source> na linha %1</source>
        <translation> na linha %1</translation>
    </message>
    <message>
        <source> na linha %1 (%2)</source>
        <translation> na linha %1 (%2)</translation>
    </message>
    <message>
        <source>concluída</source>
        <translation>concluída</translation>
    </message>
    <message>
        <source>concluída com falha HTTP</source>
        <translation>concluída com falha HTTP</translation>
    </message>
    <message>
        <source>falhou</source>
        <translation>falhou</translation>
    </message>
    <message>
        <source>credenciais recusadas</source>
        <translation>credenciais recusadas</translation>
    </message>
    <message>
        <source>sem script</source>
        <translation>sem script</translation>
    </message>
    <message>
        <source>interrompida</source>
        <translation>interrompida</translation>
    </message>
    <message>
        <source>em curso</source>
        <translation>em curso</translation>
    </message>
    <message>
        <source>falha HTTP</source>
        <translation>falha HTTP</translation>
    </message>
    <message>
        <source>erro</source>
        <translation>erro</translation>
    </message>
    <message>
        <source>horário</source>
        <translation>horário</translation>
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
        <translation>contagem</translation>
    </message>
    <message>
        <source>vigia</source>
        <translation>vigia</translation>
    </message>
    <message>
        <source>segundo arranque</source>
        <translation>segundo arranque</translation>
    </message>
    <message>
        <source>pedida durante a anterior</source>
        <translation>pedida durante a anterior</translation>
    </message>
</context>
<context>
    <name>ScheduleRefusal</name>
    <message>
        <source>Sem nenhuma hora nem &quot;now&quot;, nada seria executado.</source>
        <translation>Sem nenhuma hora nem &quot;now&quot;, nada seria executado.</translation>
    </message>
    <message>
        <source>%1 não se lê como hora: nada seria executado.</source>
        <translation>%1 não se lê como hora: nada seria executado.</translation>
    </message>
    <message>
        <source>%1 não se leem como horas: nada seria executado.</source>
        <translation>%1 não se leem como horas: nada seria executado.</translation>
    </message>
    <message>
        <source>%1 não se lê como hora e nunca chegaria.</source>
        <translation>%1 não se lê como hora e nunca chegaria.</translation>
    </message>
    <message>
        <source>%1 não se leem como horas e nunca chegariam.</source>
        <translation>%1 não se leem como horas e nunca chegariam.</translation>
    </message>
</context>
<context>
    <name>TrayTip</name>
    <message>
        <source>a executar</source>
        <translation>a executar</translation>
    </message>
    <message>
        <source>a executar a etapa %1</source>
        <translation>a executar a etapa %1</translation>
    </message>
    <message>
        <source>próxima: %1</source>
        <translation>próxima: %1</translation>
    </message>
    <message>
        <source>credenciais recusadas: nada corre até o script mudar</source>
        <translation>credenciais recusadas: nada corre até o script mudar</translation>
    </message>
    <message>
        <source>ligação em baixo, nova tentativa às %1</source>
        <translation>ligação em baixo, nova tentativa às %1</translation>
    </message>
    <message>
        <source>próxima: nenhuma</source>
        <translation>próxima: nenhuma</translation>
    </message>
    <message>
        <source>última: %1</source>
        <translation>última: %1</translation>
    </message>
    <message>
        <source>Horário: %1</source>
        <translation>Horário: %1</translation>
    </message>
</context>
<context>
    <name>vintalo::CountdownWindow</name>
    <message>
        <source>&amp;Executar agora</source>
        <translation>&amp;Executar agora</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message numerus="yes">
        <source>Faltam %n s</source>
        <translation>
            <numerusform>Falta %n s</numerusform>
            <numerusform>Faltam %n s</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vintalo::HistoryWindow</name>
    <message>
        <source>Vintalo — Histórico</source>
        <translation>Vintalo — Histórico</translation>
    </message>
    <message>
        <source>Quando</source>
        <translation>Quando</translation>
    </message>
    <message>
        <source>Origem</source>
        <translation>Origem</translation>
    </message>
    <message>
        <source>Resultado</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Linha</source>
        <translation>Linha</translation>
    </message>
    <message>
        <source>Duração</source>
        <translation>Duração</translation>
    </message>
    <message>
        <source>Escolha uma execução para ver o texto do erro.</source>
        <translation>Escolha uma execução para ver o texto do erro.</translation>
    </message>
    <message>
        <source>Execuções</source>
        <translation>Execuções</translation>
    </message>
    <message>
        <source>Início</source>
        <translation>Início</translation>
    </message>
    <message>
        <source>Fim</source>
        <translation>Fim</translation>
    </message>
    <message>
        <source>Recuperada</source>
        <translation>Recuperada</translation>
    </message>
    <message>
        <source>Sondas</source>
        <translation>Sondas</translation>
    </message>
    <message>
        <source>Causa</source>
        <translation>Causa</translation>
    </message>
    <message>
        <source>Resolvida por</source>
        <translation>Resolvida por</translation>
    </message>
    <message>
        <source>uma execução</source>
        <translation>uma execução</translation>
    </message>
    <message>
        <source>etapa %1 (%2)</source>
        <translation>etapa %1 (%2)</translation>
    </message>
    <message>
        <source>ligação local</source>
        <translation>ligação local</translation>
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
        <translation>portal cativo</translation>
    </message>
    <message>
        <source>internet</source>
        <translation>internet</translation>
    </message>
    <message>
        <source>desconhecida</source>
        <translation>desconhecida</translation>
    </message>
    <message>
        <source>Quedas</source>
        <translation>Quedas</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message>
        <source>Os registos não podem ser lidos: %1</source>
        <translation>Os registos não podem ser lidos: %1</translation>
    </message>
    <message>
        <source>Script: %1</source>
        <translation>Script: %1</translation>
    </message>
    <message>
        <source>Erro: %1</source>
        <translation>Erro: %1</translation>
    </message>
    <message>
        <source>Verificação: %1</source>
        <translation>Verificação: %1</translation>
    </message>
    <message>
        <source>em curso</source>
        <translation>em curso</translation>
    </message>
    <message>
        <source>fim desconhecido</source>
        <translation>fim desconhecido</translation>
    </message>
    <message>
        <source> (recuperou)</source>
        <translation> (recuperou)</translation>
    </message>
    <message>
        <source>nenhuma</source>
        <translation>nenhuma</translation>
    </message>
    <message>
        <source>sim</source>
        <translation>sim</translation>
    </message>
    <message>
        <source>não</source>
        <translation>não</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Script</translation>
    </message>
    <message>
        <source>Nenhuma queda registada. As quedas vêm do modo de vigia: iniciado com --watch, o programa verifica a ligação com sondas e regista aqui cada queda, com as execuções feitas durante ela.</source>
        <translation>Nenhuma queda registada. As quedas vêm do modo de vigia: iniciado com --watch, o programa verifica a ligação com sondas e regista aqui cada queda, com as execuções feitas durante ela.</translation>
    </message>
</context>
<context>
    <name>vintalo::OutageTimelineView</name>
    <message>
        <source>ligação local</source>
        <translation>ligação local</translation>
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
        <translation>desconhecida</translation>
    </message>
    <message>
        <source>sem queda</source>
        <translation>sem queda</translation>
    </message>
    <message>
        <source>fora do período</source>
        <translation>fora do período</translation>
    </message>
    <message>
        <source>%1, fim desconhecido</source>
        <translation>%1, fim desconhecido</translation>
    </message>
    <message>
        <source>%1 até agora (em curso)</source>
        <translation>%1 até agora (em curso)</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>%1; causa: %2</source>
        <translation>%1; causa: %2</translation>
    </message>
</context>
<context>
    <name>vintalo::ScheduleDialog</name>
    <message>
        <source>&amp;Hora:</source>
        <translation>&amp;Hora:</translation>
    </message>
    <message>
        <source>Deve inserir a hora no formato hh:mm ou hh:mm:ss
Para especificar várias horas deve separá-las por ;
Exemplo: 01:15;07:45</source>
        <translation>Deve inserir a hora no formato hh:mm ou hh:mm:ss
Para especificar várias horas deve separá-las por ;
Exemplo: 01:15;07:45</translation>
    </message>
    <message>
        <source>I&amp;niciar com a sessão</source>
        <translation>I&amp;niciar com a sessão</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>vintalo::StandInWindow</name>
    <message>
        <source>Não foi encontrada uma área de notificação; o ícone do Vintalo
aparece logo que houver uma. Entretanto, estes botões fazem o
mesmo que o menu do ícone, e fechar esta janela termina o programa.</source>
        <translation>Não foi encontrada uma área de notificação; o ícone do Vintalo
aparece logo que houver uma. Entretanto, estes botões fazem o
mesmo que o menu do ícone, e fechar esta janela termina o programa.</translation>
    </message>
    <message>
        <source>&amp;Hora...</source>
        <translation>&amp;Hora...</translation>
    </message>
    <message>
        <source>H&amp;istórico...</source>
        <translation>H&amp;istórico...</translation>
    </message>
    <message>
        <source>&amp;Vintalo agora</source>
        <translation>&amp;Vintalo agora</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Fechar</translation>
    </message>
</context>
<context>
    <name>vintalo::TrayIcon</name>
    <message>
        <source>Hora...</source>
        <translation>Hora...</translation>
    </message>
    <message>
        <source>Histórico...</source>
        <translation>Histórico...</translation>
    </message>
    <message>
        <source>Vintalo agora</source>
        <translation>Vintalo agora</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Fechar</translation>
    </message>
</context>
</TS>
