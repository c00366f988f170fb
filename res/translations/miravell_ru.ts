<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <extracomment>Menu bar. The letter after &amp; is the access key (Alt+letter); keys must differ within the menu bar.</extracomment>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <extracomment>File menu: saves the recording under the name in the File Name box. Access keys must differ within the File menu.</extracomment>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <extracomment>File menu: closes the program. Access keys must differ within the File menu.</extracomment>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;Action</source>
        <extracomment>Menu bar: the menu of Record, Stop, Play and Pause.</extracomment>
        <translation>&amp;Действие</translation>
    </message>
    <message>
        <source>&amp;Record</source>
        <extracomment>Action menu. Access keys must differ within the Action menu.</extracomment>
        <translation>&amp;Запись</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <extracomment>Action menu.</extracomment>
        <translation>&amp;Стоп</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <extracomment>Action menu.</extracomment>
        <translation>&amp;Воспроизвести</translation>
    </message>
    <message>
        <source>Pa&amp;use</source>
        <extracomment>Action menu.</extracomment>
        <translation>&amp;Пауза</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <extracomment>Menu bar.</extracomment>
        <translation>&amp;Настройки</translation>
    </message>
    <message>
        <source>&amp;Audio Properties</source>
        <extracomment>Settings menu: opens the desktop&apos;s sound settings.</extracomment>
        <translation>Свойства &amp;звука</translation>
    </message>
    <message>
        <source>Help</source>
        <extracomment>Menu bar. The English has no access key; a translation may give it one.</extracomment>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <extracomment>Help menu: opens the program&apos;s web page.</extracomment>
        <translation>&amp;Содержание</translation>
    </message>
    <message>
        <source>About...</source>
        <extracomment>Help menu: opens the About box.</extracomment>
        <translation>&amp;О программе Miravell…</translation>
    </message>
    <message>
        <source>&amp;Input</source>
        <extracomment>Settings menu: the drop-down of the inputs to record from. Access keys must differ within the Settings menu.</extracomment>
        <translation>&amp;Вход</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Settings &gt; Input: the default input, before its name is known.</extracomment>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>Miravell</source>
        <extracomment>The main window&apos;s title: the program&apos;s name.</extracomment>
        <translation>Miravell</translation>
    </message>
    <message>
        <source>File Name:</source>
        <extracomment>Label before the file-name box. Room: about 6 letters wide (34 dialog units).</extracomment>
        <translation>Файл:</translation>
    </message>
    <message>
        <source>Current position:</source>
        <extracomment>Label before the playing position (00:00:00). Room: 52 dialog units.</extracomment>
        <translation>Позиция:</translation>
    </message>
    <message>
        <source>Total length:</source>
        <extracomment>Label before the recording&apos;s length (00:00:00). Room: 40 dialog units.</extracomment>
        <translation>Длина:</translation>
    </message>
    <message>
        <source>Sampling rate:</source>
        <extracomment>Label before the list of sampling rates. Room: 62 dialog units.</extracomment>
        <translation>Частота:</translation>
    </message>
    <message>
        <source>Number of channels:</source>
        <extracomment>Label before the Stereo/Mono list. Room: 65 dialog units.</extracomment>
        <translation>Каналы:</translation>
    </message>
    <message>
        <source>Bit resolution:</source>
        <extracomment>Label before the 8/16 bits list. Room: 56 dialog units.</extracomment>
        <translation>Разрядность:</translation>
    </message>
    <message>
        <source>Settings</source>
        <extracomment>Title of the frame around the three format lists.</extracomment>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>Title of the frame around the position and the length.</extracomment>
        <translation>Время</translation>
    </message>
    <message>
        <source>www.ostrelin.example</source>
        <extracomment>The maker&apos;s web address, shown as a link. Keep as it is.</extracomment>
        <translation>www.ostrelin.example</translation>
    </message>
    <message>
        <source>About Miravell</source>
        <extracomment>Title of the About box.</extracomment>
        <translation>О программе Miravell</translation>
    </message>
    <message>
        <source>Miravell version 1.2</source>
        <extracomment>About box.</extracomment>
        <translation>Miravell версии 1.2</translation>
    </message>
    <message>
        <source>Ostrelin Software</source>
        <extracomment>About box: the maker&apos;s name. Keep as it is.</extracomment>
        <translation>Ostrelin Software</translation>
    </message>
    <message>
        <source>Copyright © 2026 Ostrelin Software</source>
        <extracomment>About box: the copyright notice.</extracomment>
        <translation>Copyright © 2026 Ostrelin Software</translation>
    </message>
    <message>
        <source>http://www.ostrelin.example/miravell/</source>
        <extracomment>About box: the product&apos;s web address, shown as a link. Keep as it is.</extracomment>
        <translation>http://www.ostrelin.example/miravell/</translation>
    </message>
    <message>
        <source>Ok</source>
        <extracomment>About box: the button that closes it.</extracomment>
        <translation>ОК</translation>
    </message>
    <message>
        <source>44100 Hz</source>
        <extracomment>Entry of the Sampling rate list, as your language writes a frequency.</extracomment>
        <translation>44 100 Гц</translation>
    </message>
    <message>
        <source>22050 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>22 050 Гц</translation>
    </message>
    <message>
        <source>11025 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>11 025 Гц</translation>
    </message>
    <message>
        <source>8000 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>8000 Гц</translation>
    </message>
    <message>
        <source>6000 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>6000 Гц</translation>
    </message>
    <message>
        <source>Stereo</source>
        <extracomment>Entry of the Number of channels list: two channels.</extracomment>
        <translation>Стерео</translation>
    </message>
    <message>
        <source>Mono</source>
        <extracomment>Entry of the Number of channels list: one channel.</extracomment>
        <translation>Моно</translation>
    </message>
    <message>
        <source>8 bits</source>
        <extracomment>Entry of the Bit resolution list.</extracomment>
        <translation>8 бит</translation>
    </message>
    <message>
        <source>16 bits</source>
        <extracomment>Entry of the Bit resolution list.</extracomment>
        <translation>16 бит</translation>
    </message>
</context>
<context>
    <name>String table</name>
    <message>
        <source>&amp;About Miravell...</source>
        <extracomment>Window menu item that opens the About box.</extracomment>
        <translation>&amp;О программе Miravell…</translation>
    </message>
    <message>
        <source>   Ready for recording...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Готово к записи…</translation>
    </message>
    <message>
        <source>Save Recording
Save File</source>
        <extracomment>Toolbar button: its tooltip, a line feed, then its label under the picture. Labels must stay short: every button is as wide as the longest label.</extracomment>
        <translation>Сохранить запись
Сохранить</translation>
    </message>
    <message>
        <source>Help
Help</source>
        <extracomment>Toolbar button (About): tooltip, line feed, label.</extracomment>
        <translation>Справка
Справка</translation>
    </message>
    <message>
        <source>Record Sound
Record</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Записать звук
Запись</translation>
    </message>
    <message>
        <source>Stop Playing
Stop</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Остановить воспроизведение
Стоп</translation>
    </message>
    <message>
        <source>Play Recording
Play</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Воспроизвести запись
Воспр.</translation>
    </message>
    <message>
        <source>Pause Playing
Pause</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Приостановить воспроизведение
Пауза</translation>
    </message>
    <message>
        <source>   Paused</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Пауза</translation>
    </message>
    <message>
        <source>   Stopped</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Остановлено</translation>
    </message>
    <message>
        <source>   Recording...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Идёт запись…</translation>
    </message>
    <message>
        <source>   Playing...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Воспроизведение…</translation>
    </message>
    <message>
        <source>   Sound was recorded, use Save to save in file</source>
        <extracomment>Status bar after Stop. Keep the three spaces at the start; it must fit three quarters of the window&apos;s width.</extracomment>
        <translation>   Звук записан; сохраните его кнопкой «Сохранить»</translation>
    </message>
    <message>
        <source>Wave Files (*.WAV) |*.WAV|Sound Files (*.wav *.flac *.ogg *.oga *.opus *.mp3) |*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|All Files (*) |*|</source>
        <extracomment>File dialog&apos;s filter: a description, a bar, the pattern, a bar. Three filters: translate the descriptions only; keep the bars and the patterns.</extracomment>
        <translation>Файлы WAV (*.WAV) |*.WAV|Звуковые файлы (*.wav *.flac *.ogg *.oga *.opus *.mp3) |*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|Все файлы (*) |*|</translation>
    </message>
    <message>
        <source>The recording has not been saved.
</source>
        <extracomment>First line of a question; one of the three questions below follows it. Keep the line feed.</extracomment>
        <translation>Запись не сохранена.
</translation>
    </message>
    <message>
        <source>Open the file and discard the recording?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked when another file is opened.</extracomment>
        <translation>Открыть файл и отказаться от записи?</translation>
    </message>
    <message>
        <source>Record a new one and discard it?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked at Record.</extracomment>
        <translation>Начать новую запись и отказаться от этой?</translation>
    </message>
    <message>
        <source>Close Miravell and discard it?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked when the window closes.</extracomment>
        <translation>Закрыть Miravell и отказаться от записи?</translation>
    </message>
    <message>
        <source>Please enter a filename
in a form %s/recording.wav</source>
        <extracomment>Shown when Save finds the file-name box empty. %s is the user&apos;s home folder.</extracomment>
        <translation>Введите имя файла,
например %s/recording.wav</translation>
    </message>
    <message>
        <source>Enter File Name</source>
        <extracomment>Title of the box asking for a file name.</extracomment>
        <translation>Введите имя файла</translation>
    </message>
    <message>
        <source>Stop the recording before saving it.</source>
        <extracomment>Shown when Save is chosen while recording.</extracomment>
        <translation>Остановите запись, прежде чем сохранять её.</translation>
    </message>
    <message>
        <source>Nothing Saved</source>
        <extracomment>Title of the boxes that say why nothing was saved.</extracomment>
        <translation>Ничего не сохранено</translation>
    </message>
    <message>
        <source>There is no recording to save yet: record a sound or open a WAV file first.</source>
        <extracomment>Shown when Save has nothing to save.</extracomment>
        <translation>Сохранять пока нечего: сначала запишите звук или откройте файл WAV.</translation>
    </message>
    <message>
        <source>Saved at the followin location: %s</source>
        <extracomment>Shown after a save. %s is the saved file&apos;s name, shown as it is.</extracomment>
        <translation>Сохранено в следующем месте: %s</translation>
    </message>
    <message>
        <source>Sound File Saved!</source>
        <extracomment>Title of the box shown after a save.</extracomment>
        <translation>Звуковой файл сохранён</translation>
    </message>
    <message>
        <source>Error when saving file!</source>
        <extracomment>Shown when a save failed.</extracomment>
        <translation>Ошибка при сохранении файла.</translation>
    </message>
    <message>
        <source>Error</source>
        <extracomment>Title of error boxes.</extracomment>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>%s already exists.
Replace it?</source>
        <extracomment>Asked before a save replaces a file. %s is the file&apos;s full name, shown as it is.</extracomment>
        <translation>«%s» уже существует.
Заменить его?</translation>
    </message>
    <message>
        <source>Miravell did not take in the sound in time (it was paused or the machine was too busy): %lu ms of sound are missing, kept as silence so later sound stays at its time.</source>
        <extracomment>Shown at Stop. %lu is a number of milliseconds.</extracomment>
        <translation>Miravell не успел принять звук (программа была приостановлена или компьютер слишком загружен): не хватает %lu мс звука, они заменены тишиной, чтобы остальной звук остался на своём месте.</translation>
    </message>
    <message>
        <source>The disk could not keep up with the recording: %lu ms of sound are missing from it.</source>
        <extracomment>Shown at Stop. %lu is a number of milliseconds.</extracomment>
        <translation>Диск не успевал за записью: в ней не хватает %lu мс звука.</translation>
    </message>
    <message>
        <source>The sound device stopped with an error before the end. What was recorded or played until then is kept.</source>
        <extracomment>Shown when recording or playing failed.</extracomment>
        <translation>Звуковое устройство остановилось с ошибкой до конца. То, что было записано или воспроизведено до этого, сохранено.</translation>
    </message>
    <message>
        <source>%s
The recording stopped at %s. What was recorded is kept.</source>
        <extracomment>The first %s is the sound device&apos;s sentence for why writing failed (a full disk, say); the second a time as 00:00:00.</extracomment>
        <translation>%s
Запись остановилась на %s. Записанное сохранено.</translation>
    </message>
    <message>
        <source>Miravell ended before a recording was saved (%s, recorded %s).
Open it now? No keeps it for later.</source>
        <extracomment>Asked at start. The first %s is the recording&apos;s length (00:00:00), the second when it was recorded (2026-12-13 14:05). &quot;No&quot; is the box&apos;s No button.</extracomment>
        <translation>Miravell завершился, не сохранив запись (%s, записано %s).
Открыть её сейчас? «Нет» оставит её на потом.</translation>
    </message>
    <message>
        <source>
1 more is kept for later.</source>
        <extracomment>Added to the question above when one more recording waits.</extracomment>
        <translation>
Ещё одна запись оставлена на потом.</translation>
    </message>
    <message>
        <source>
%zu more are kept for later.</source>
        <extracomment>Added to the question above when several more recordings wait; %zu is their number (2 or more).</extracomment>
        <translation>
Ещё записей, оставленных на потом: %zu.</translation>
    </message>
    <message>
        <source>below -60 dB</source>
        <extracomment>The level meter&apos;s value for a screen reader: quieter than the scale.</extracomment>
        <translation>ниже -60 дБ</translation>
    </message>
    <message>
        <source>%.0f dB</source>
        <extracomment>The level meter&apos;s value for a screen reader; %.0f is a number of decibels.</extracomment>
        <translation>%.0f дБ</translation>
    </message>
    <message>
        <source>, clipped</source>
        <extracomment>Added to the level&apos;s value once the recording clipped (was too loud).</extracomment>
        <translation>, перегрузка</translation>
    </message>
    <message>
        <source>Default (%s)</source>
        <extracomment>Settings &gt; Input, first item: %s is the desktop&apos;s default input&apos;s name.</extracomment>
        <translation>По умолчанию (%s)</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Settings &gt; Input, first item, when the default input has no name to show.</extracomment>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>What the computer plays on %s</source>
        <extracomment>Settings &gt; Input, after the line: %s is an output (speakers, headphones) whose sound is recorded.</extracomment>
        <translation>Звук, выводимый компьютером на %s</translation>
    </message>
    <message>
        <source>Input %u</source>
        <extracomment>Settings &gt; Input: an input whose name cannot be shown; %u is its place in the list.</extracomment>
        <translation>Вход %u</translation>
    </message>
    <message>
        <source>the default input</source>
        <extracomment>Names the input a take comes from when the desktop&apos;s default has no name; it stands in the messages&apos; %s.</extracomment>
        <translation>вход по умолчанию</translation>
    </message>
    <message>
        <source>%s is no longer there: this recording comes from %s instead.
Choose another input in Settings &gt; Input.</source>
        <extracomment>At Record: the first %s is the chosen input, the second the default that records instead. Use the menu items&apos; translations.</extracomment>
        <translation>Вход «%s» больше недоступен: эта запись идёт с «%s».
Выберите другой вход в меню Настройки &gt; Вход.</translation>
    </message>
    <message>
        <source>%s went away (unplugged?): the recording stopped at %s. What was recorded is kept.
The next recording comes from the default input.</source>
        <extracomment>The first %s is the input that was unplugged, the second a time as 00:00:00.</extracomment>
        <translation>Вход «%s» пропал (отключён?): запись остановилась на %s. Записанное сохранено.
Следующая запись пойдёт со входа по умолчанию.</translation>
    </message>
    <message>
        <source>&amp;Mix In What the Computer Plays</source>
        <extracomment>Settings &gt; Input, below the inputs and a line: a check item; the take holds the input and what the default output plays. The letter after &amp; is the access key.</extracomment>
        <translation>&amp;Смешать со звуком компьютера</translation>
    </message>
    <message>
        <source>Input &amp;Left, Computer Right</source>
        <extracomment>Settings &gt; Input, below the item above: a check item; the input on the left channel, what the computer plays on the right. The letter after &amp; is the access key.</extracomment>
        <translation>Вход &amp;слева, компьютер справа</translation>
    </message>
    <message>
        <source>Only a sound server (PulseAudio or PipeWire) lets Miravell hear what the computer plays.</source>
        <extracomment>Tip of the two items above when Miravell has no sound server.</extracomment>
        <translation>Только звуковой сервер (PulseAudio или PipeWire) позволяет Miravell слышать то, что играет компьютер.</translation>
    </message>
    <message>
        <source>The sound server offers no monitor of the default output, so what the computer plays cannot be recorded.</source>
        <extracomment>Tip of the two items above when the sound server cannot record what the default output plays.</extracomment>
        <translation>Звуковой сервер не предлагает монитор выхода по умолчанию, поэтому звук компьютера записать нельзя.</translation>
    </message>
    <message>
        <source>A mono recording has one side only: choose Stereo to have the input and the computer apart.</source>
        <extracomment>Tip of &quot;Input Left, Computer Right&quot; when Mono is chosen.</extracomment>
        <translation>У монозаписи только одна сторона: выберите «Стерео», чтобы разделить вход и компьютер.</translation>
    </message>
    <message>
        <source>%s and what the computer plays</source>
        <extracomment>Names a take&apos;s sources in the level&apos;s tip and messages: %s is the input.</extracomment>
        <translation>%s и звук компьютера</translation>
    </message>
    <message>
        <source>Input level: %s</source>
        <extracomment>Tooltip and screen readers&apos; name of the level meter in the status bar: %s is the input it listens to.</extracomment>
        <translation>Уровень входа: %s</translation>
    </message>
    <message>
        <source>%s, from %s</source>
        <extracomment>What screen readers say of the level meter: the first %s is the level (&quot;-20 dB&quot;), the second the input.</extracomment>
        <translation>%s, вход: %s</translation>
    </message>
    <message>
        <source>Paused: nothing is recorded from %s</source>
        <extracomment>Tooltip and screen readers&apos; value of the level meter while a recording is paused: %s is the input of the take.</extracomment>
        <translation>Пауза: с %s ничего не записывается</translation>
    </message>
    <message>
        <source>%s of %s</source>
        <extracomment>Screen readers&apos; value of the position slider: the thumb&apos;s place, then the length (both hh:mm:ss).</extracomment>
        <translation>%s из %s</translation>
    </message>
    <message>
        <source>Sound of %s</source>
        <extracomment>Screen readers&apos; description of the sound drawn in the position slider: %s is its length (hh:mm:ss).</extracomment>
        <translation>Звук длиной %s</translation>
    </message>
    <message>
        <source>, silent from %s to %s</source>
        <extracomment>Added to the slider&apos;s description for a silent stretch: its start and end (hh:mm:ss).</extracomment>
        <translation>, тишина с %s до %s</translation>
    </message>
    <message>
        <source>, clips at %s</source>
        <extracomment>Added to the slider&apos;s description for a place where the sound clips (hh:mm:ss).</extracomment>
        <translation>, перегрузка в %s</translation>
    </message>
    <message>
        <source>, still being read (%lu%%)</source>
        <extracomment>Added to the slider&apos;s description while a file is still being read: %lu%% is the share read.</extracomment>
        <translation>, ещё читается (%lu%%)</translation>
    </message>
    <message>
        <source>The recording is silent: nothing louder than -60 dB reached %s.
Check that the right input is chosen (Settings &gt; Input) and not muted (Settings &gt; Audio Properties).</source>
        <extracomment>Shown at Stop: %s is the input the take listened to. The menu items in brackets: use their translations.</extracomment>
        <translation>Запись беззвучна: на вход (%s) не поступило ничего громче -60 дБ.
Проверьте, что выбран нужный вход (Настройки &gt; Вход) и звук на нём не выключен (Настройки &gt; Свойства звука).</translation>
    </message>
    <message>
        <source>%lu Hz</source>
        <extracomment>Entry added to the Sampling rate list for an opened file's own rate: %lu is the rate (48000).</extracomment>
        <translation>%lu Гц</translation>
    </message>
    <message>
        <source>%u bits</source>
        <extracomment>Entry added to the Bit resolution list for an opened file's own sample width: %u is the width (24).</extracomment>
        <translation>%u бит</translation>
    </message>
    <message>
        <source>%u bits float</source>
        <extracomment>Entry added to the Bit resolution list for floating-point samples: %u is the width (32 or 64).</extracomment>
        <translation>%u бит (плав.)</translation>
    </message>
    <message>
        <source>%u channels</source>
        <extracomment>Entry added to the Number of channels list: %u is a count other than one or two (6).</extracomment>
        <translation>%u каналов</translation>
    </message>
    <message>
        <source>Sound cannot be recorded in %s, %s, %s here: this recording is made in %s, %s, %s.</source>
        <extracomment>Shown before recording: the first three %s are the chosen rate, bits and channels (&quot;384000 Hz&quot;, &quot;64 bits float&quot;, &quot;Stereo&quot;), the last three those recorded in.</extracomment>
        <translation>Записать в формате %s, %s, %s здесь нельзя: запись идёт в формате %s, %s, %s.</translation>
    </message>
    <message>
        <source>   Saving... %u%%</source>
        <extracomment>The status line while a file is encoded and saved. %u is how far it is, in percent; %% is a percent sign. Keep the three spaces that begin it.</extracomment>
        <translation>   Сохранение... %u%%</translation>
    </message>
    <message>
        <source>   Save stopped: nothing was written</source>
        <extracomment>The status line after the user stopped a save (Stop or Esc); the recording is kept. Keep the three spaces that begin it.</extracomment>
        <translation>   Сохранение остановлено: ничего не записано</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>Error</source>
        <extracomment>Title of a message box that has none of its own.</extracomment>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Save As</source>
        <extracomment>Title of the file dialog for saving.</extracomment>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>Title of the file dialog for opening.</extracomment>
        <translation>Открыть</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <extracomment>The file dialog&apos;s Type column, for a folder.</extracomment>
        <translation>Папка</translation>
    </message>
</context>
<context>
    <name>Desktop entry</name>
    <message>
        <source>Sound Recorder</source>
        <extracomment>The launcher&apos;s generic name (GenericName).</extracomment>
        <translation>Звукозапись</translation>
    </message>
    <message>
        <source>Record sound, play it back and save it as a WAV file</source>
        <extracomment>The launcher&apos;s tooltip (Comment).</extracomment>
        <translation>Записывайте звук, прослушивайте и сохраняйте его в файл WAV</translation>
    </message>
    <message>
        <source>record;recorder;audio;sound;microphone;wav;</source>
        <extracomment>Search words for the launcher, each ending in a semicolon. Add your language&apos;s words; keep wav.</extracomment>
        <translation>запись;диктофон;звукозапись;аудио;звук;микрофон;wav;</translation>
    </message>
    <message>
        <source>Miravell</source>
        <extracomment>The program&apos;s name in the launcher: keep it, unless your language writes names in another script.</extracomment>
        <translation>Miravell</translation>
    </message>
</context>
<context>
    <name>AppStream</name>
    <message>
        <source>Record sound and save it as a WAV file</source>
        <extracomment>Software centre: one-line summary, no full stop.</extracomment>
        <translation>Записывайте звук и сохраняйте его в файл WAV</translation>
    </message>
    <message>
        <source>Miravell is a small sound recorder in one window. Choose a format, record from the default input while the recorded time grows, stop, play the recording back with pause and resume, follow the position on a slider, and save it as a WAV file.</source>
        <extracomment>Software centre: description.</extracomment>
        <translation>Miravell — небольшая программа звукозаписи в одном окне. Выберите формат, записывайте с входа по умолчанию, следя за растущим временем записи, остановите, прослушайте запись с паузой и продолжением, следите за позицией на ползунке и сохраните запись в файл WAV.</translation>
    </message>
    <message>
        <source>Rates from 6000 to 44100 Hz, mono or stereo, 8 or 16 bits</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>Частота от 6000 до 44 100 Гц, моно или стерео, 8 или 16 бит</translation>
    </message>
    <message>
        <source>Opens an existing WAV file to show its format and length and to play it</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>Открывает существующий файл WAV, показывает его формат и длину и воспроизводит его</translation>
    </message>
    <message>
        <source>Recordings stream to disk as they run, so a long take needs little memory</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>Запись сразу пишется на диск, поэтому даже длинной записи нужно мало памяти</translation>
    </message>
    <message>
        <source>The recorder window after a recording</source>
        <extracomment>Software centre: caption of the screenshot.</extracomment>
        <translation>Окно программы после записи</translation>
    </message>
    <message>
        <source>Miravell</source>
        <extracomment>The program&apos;s name in the software centre: keep it, unless your language writes names in another script.</extracomment>
        <translation>Miravell</translation>
    </message>
</context>
<context>
    <name>Sound device</name>
    <message>
        <source>Unknown sound device error %u.</source>
        <extracomment>%u is the error&apos;s number.</extracomment>
        <translation>Неизвестная ошибка звукового устройства %u.</translation>
    </message>
    <message>
        <source>No sound device is open.</source>
        <translation>Звуковое устройство не открыто.</translation>
    </message>
    <message>
        <source>The sound device does not know that command.</source>
        <translation>Звуковое устройство не знает этой команды.</translation>
    </message>
    <message>
        <source>There is no sound device of that type.</source>
        <translation>Звукового устройства такого типа нет.</translation>
    </message>
    <message>
        <source>The command to the sound device is missing a value it needs.</source>
        <translation>В команде звуковому устройству не хватает нужного значения.</translation>
    </message>
    <message>
        <source>The sound device cannot carry out that command.</source>
        <translation>Звуковое устройство не может выполнить эту команду.</translation>
    </message>
    <message>
        <source>The command to the sound device has options that do not go together.</source>
        <translation>В команде звуковому устройству указаны несовместимые параметры.</translation>
    </message>
    <message>
        <source>The position is outside the sound.</source>
        <translation>Позиция находится за пределами звука.</translation>
    </message>
    <message>
        <source>The sound device cannot do that while it is recording or playing.</source>
        <translation>Звуковое устройство не может сделать это во время записи или воспроизведения.</translation>
    </message>
    <message>
        <source>There is not enough memory for the sound device.</source>
        <translation>Звуковому устройству не хватает памяти.</translation>
    </message>
    <message>
        <source>The file was not found.</source>
        <translation>Файл не найден.</translation>
    </message>
    <message>
        <source>That name is a folder, not a file.</source>
        <translation>Это имя папки, а не файла.</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>Не удалось прочитать файл.</translation>
    </message>
    <message>
        <source>The file is not a WAV file, or its header is damaged.</source>
        <translation>Файл не является файлом WAV, или его заголовок повреждён.</translation>
    </message>
    <message>
        <source>The WAV file holds sound in a format that cannot be played.</source>
        <translation>Файл WAV содержит звук в формате, который нельзя воспроизвести.</translation>
    </message>
    <message>
        <source>The file could not be written: check that the folder exists and that you may write there.</source>
        <translation>Не удалось записать файл: проверьте, что папка существует и у вас есть право записи в неё.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Диск заполнен.</translation>
    </message>
    <message>
        <source>The recording could not be kept: the take folder is missing, full or not writable.</source>
        <translation>Не удалось сохранить запись: папка записей отсутствует, заполнена или недоступна для записи.</translation>
    </message>
    <message>
        <source>There is no sound input to record from.</source>
        <translation>Нет звукового входа, с которого можно записывать.</translation>
    </message>
    <message>
        <source>There is no sound output to play on.</source>
        <translation>Нет звукового выхода для воспроизведения.</translation>
    </message>
    <message>
        <source>The sound device cannot record in that format.</source>
        <translation>Звуковое устройство не может записывать в этом формате.</translation>
    </message>
    <message>
        <source>The sound device stopped working.</source>
        <translation>Звуковое устройство перестало работать.</translation>
    </message>
    <message>
        <source>There is no sound to play.</source>
        <translation>Нет звука для воспроизведения.</translation>
    </message>
    <message>
        <source>The sound device counts time only in milliseconds.</source>
        <translation>Звуковое устройство считает время только в миллисекундах.</translation>
    </message>
    <message>
        <source>The sound device cannot report that value.</source>
        <translation>Звуковое устройство не может сообщить это значение.</translation>
    </message>
    <message>
        <source>The format cannot change while the sound device holds sound in another format.</source>
        <translation>Формат нельзя изменить, пока звуковое устройство хранит звук в другом формате.</translation>
    </message>
    <message>
        <source>That name is a device, a pipe or a socket, not a file: choose another name.</source>
        <translation>Это имя устройства, канала или сокета, а не файла: выберите другое имя.</translation>
    </message>
    <message>
        <source>The file is read-only, or you may not change it: it was left as it was.</source>
        <translation>Файл доступен только для чтения, или вам нельзя его изменять: он оставлен без изменений.</translation>
    </message>
    <message>
        <source>The recording could not start: no folder could keep it.</source>
        <extracomment>Followed by one line per folder tried: the folder, then why it refused.</extracomment>
        <translation>Не удалось начать запись: ни одна папка не смогла её сохранить.</translation>
    </message>
    <message>
        <source>The sound output cannot play sound at so low a sampling rate.</source>
        <translation>Звуковой выход не может воспроизводить звук со столь низкой частотой дискретизации.</translation>
    </message>
    <message>
        <source>The sound device&apos;s answer does not fit in the space given for it.</source>
        <translation>Ответ звукового устройства не помещается в отведённое для него место.</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>Слишком длинное имя файла.</translation>
    </message>
    <message>
        <source>You do not have permission to write there.</source>
        <translation>У вас нет права записи в это место.</translation>
    </message>
    <message>
        <source>The disk there is read-only.</source>
        <translation>Диск в этом месте доступен только для чтения.</translation>
    </message>
    <message>
        <source>A part of the path is a file, not a folder.</source>
        <translation>Часть пути — файл, а не папка.</translation>
    </message>
    <message>
        <source>The folder does not exist.</source>
        <translation>Папка не существует.</translation>
    </message>
    <message>
        <source>Your disk quota is used up.</source>
        <translation>Ваша дисковая квота исчерпана.</translation>
    </message>
    <message>
        <source>A file of that name already exists: it was left as it was.</source>
        <translation>Файл с таким именем уже существует: он оставлен без изменений.</translation>
    </message>
    <message>
        <source>The file belongs to another user, and its folder lets only a file&apos;s owner replace it: it was left as it was.</source>
        <translation>Файл принадлежит другому пользователю, а его папка позволяет заменять файл только владельцу: он оставлен без изменений.</translation>
    </message>
    <message>
        <source>The disk reported an error while writing: what was written is not safely kept.</source>
        <translation>Диск сообщил об ошибке при записи: записанное не сохранено надёжно.</translation>
    </message>
    <message>
        <source>It is a link or another user&apos;s folder.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>Это ссылка или папка другого пользователя.</translation>
    </message>
    <message>
        <source>It is another user&apos;s folder.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>Это папка другого пользователя.</translation>
    </message>
    <message>
        <source>Others may write there.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>Другие могут писать туда.</translation>
    </message>
    <message>
        <source>The sound could not be encoded in the format the file name asks for.</source>
        <extracomment>A save&apos;s codec (FLAC, Vorbis, Opus or MP3, chosen by the file name&apos;s extension) refused the sound; the codec&apos;s own words may follow.</extracomment>
        <translation>Не удалось закодировать звук в формате, который задаёт имя файла.</translation>
    </message>
    <message>
        <source>The save was stopped: no file was written, and the sound is kept.</source>
        <extracomment>The user stopped a save (Stop or Esc).</extracomment>
        <translation>Сохранение остановлено: файл не записан, звук сохранён.</translation>
    </message>
</context>
</TS>
