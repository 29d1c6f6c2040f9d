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
        <source>próxima: %1</source>
        <translation>próxima: %1</translation>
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
