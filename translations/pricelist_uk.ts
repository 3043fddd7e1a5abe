<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk">
<context>
    <name>Dialogs</name>
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
</context>
</TS>
