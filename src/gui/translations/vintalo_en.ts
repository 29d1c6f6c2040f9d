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
        <source>próxima: %1</source>
        <translation>next: %1</translation>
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
