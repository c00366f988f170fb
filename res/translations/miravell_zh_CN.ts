<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <extracomment>Menu bar. The letter after &amp; is the access key (Alt+letter); keys must differ within the menu bar.</extracomment>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <extracomment>File menu: saves the recording under the name in the File Name box. Access keys must differ within the File menu.</extracomment>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <extracomment>File menu: closes the program. Access keys must differ within the File menu.</extracomment>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Action</source>
        <extracomment>Menu bar: the menu of Record, Stop, Play and Pause.</extracomment>
        <translation>操作(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Record</source>
        <extracomment>Action menu. Access keys must differ within the Action menu.</extracomment>
        <translation>录音(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <extracomment>Action menu.</extracomment>
        <translation>停止(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <extracomment>Action menu.</extracomment>
        <translation>播放(&amp;P)</translation>
    </message>
    <message>
        <source>Pa&amp;use</source>
        <extracomment>Action menu.</extracomment>
        <translation>暂停(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <extracomment>Menu bar.</extracomment>
        <translation>设置(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Audio Properties</source>
        <extracomment>Settings menu: opens the desktop&apos;s sound settings.</extracomment>
        <translation>音频属性(&amp;A)</translation>
    </message>
    <message>
        <source>Help</source>
        <extracomment>Menu bar. The English has no access key; a translation may give it one.</extracomment>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <extracomment>Help menu: opens the program&apos;s web page.</extracomment>
        <translation>目录(&amp;C)</translation>
    </message>
    <message>
        <source>About...</source>
        <extracomment>Help menu: opens the About box.</extracomment>
        <translation>关于 Miravell(&amp;A)…</translation>
    </message>
    <message>
        <source>&amp;Input</source>
        <extracomment>Settings menu: the drop-down of the inputs to record from. Access keys must differ within the Settings menu.</extracomment>
        <translation>输入(&amp;I)</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Settings &gt; Input: the default input, before its name is known.</extracomment>
        <translation>默认</translation>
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
        <translation>文件名：</translation>
    </message>
    <message>
        <source>Current position:</source>
        <extracomment>Label before the playing position (00:00:00). Room: 52 dialog units.</extracomment>
        <translation>当前位置：</translation>
    </message>
    <message>
        <source>Total length:</source>
        <extracomment>Label before the recording&apos;s length (00:00:00). Room: 40 dialog units.</extracomment>
        <translation>总长度：</translation>
    </message>
    <message>
        <source>Sampling rate:</source>
        <extracomment>Label before the list of sampling rates. Room: 62 dialog units.</extracomment>
        <translation>采样率：</translation>
    </message>
    <message>
        <source>Number of channels:</source>
        <extracomment>Label before the Stereo/Mono list. Room: 65 dialog units.</extracomment>
        <translation>声道数：</translation>
    </message>
    <message>
        <source>Bit resolution:</source>
        <extracomment>Label before the 8/16 bits list. Room: 56 dialog units.</extracomment>
        <translation>位深度：</translation>
    </message>
    <message>
        <source>Settings</source>
        <extracomment>Title of the frame around the three format lists.</extracomment>
        <translation>设置</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>Title of the frame around the position and the length.</extracomment>
        <translation>时间</translation>
    </message>
    <message>
        <source>www.ostrelin.example</source>
        <extracomment>The maker&apos;s web address, shown as a link. Keep as it is.</extracomment>
        <translation>www.ostrelin.example</translation>
    </message>
    <message>
        <source>About Miravell</source>
        <extracomment>Title of the About box.</extracomment>
        <translation>关于 Miravell</translation>
    </message>
    <message>
        <source>Miravell version 1.2</source>
        <extracomment>About box.</extracomment>
        <translation>Miravell 版本 1.2</translation>
    </message>
    <message>
        <source>Ostrelin Software</source>
        <extracomment>About box: the maker&apos;s name. Keep as it is.</extracomment>
        <translation>Ostrelin Software</translation>
    </message>
    <message>
        <source>Copyright © 2026 Ostrelin Software</source>
        <extracomment>About box: the copyright notice.</extracomment>
        <translation>版权所有 © 2026 Ostrelin Software</translation>
    </message>
    <message>
        <source>http://www.ostrelin.example/miravell/</source>
        <extracomment>About box: the product&apos;s web address, shown as a link. Keep as it is.</extracomment>
        <translation>http://www.ostrelin.example/miravell/</translation>
    </message>
    <message>
        <source>Ok</source>
        <extracomment>About box: the button that closes it.</extracomment>
        <translation>确定</translation>
    </message>
    <message>
        <source>44100 Hz</source>
        <extracomment>Entry of the Sampling rate list, as your language writes a frequency.</extracomment>
        <translation>44100 Hz</translation>
    </message>
    <message>
        <source>22050 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>22050 Hz</translation>
    </message>
    <message>
        <source>11025 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>11025 Hz</translation>
    </message>
    <message>
        <source>8000 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>8000 Hz</translation>
    </message>
    <message>
        <source>6000 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>6000 Hz</translation>
    </message>
    <message>
        <source>Stereo</source>
        <extracomment>Entry of the Number of channels list: two channels.</extracomment>
        <translation>立体声</translation>
    </message>
    <message>
        <source>Mono</source>
        <extracomment>Entry of the Number of channels list: one channel.</extracomment>
        <translation>单声道</translation>
    </message>
    <message>
        <source>8 bits</source>
        <extracomment>Entry of the Bit resolution list.</extracomment>
        <translation>8 位</translation>
    </message>
    <message>
        <source>16 bits</source>
        <extracomment>Entry of the Bit resolution list.</extracomment>
        <translation>16 位</translation>
    </message>
</context>
<context>
    <name>String table</name>
    <message>
        <source>&amp;About Miravell...</source>
        <extracomment>Window menu item that opens the About box.</extracomment>
        <translation>关于 Miravell(&amp;A)…</translation>
    </message>
    <message>
        <source>   Ready for recording...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   就绪，可以录音…</translation>
    </message>
    <message>
        <source>Save Recording
Save File</source>
        <extracomment>Toolbar button: its tooltip, a line feed, then its label under the picture. Labels must stay short: every button is as wide as the longest label.</extracomment>
        <translation>保存录音
保存</translation>
    </message>
    <message>
        <source>Help
Help</source>
        <extracomment>Toolbar button (About): tooltip, line feed, label.</extracomment>
        <translation>帮助
帮助</translation>
    </message>
    <message>
        <source>Record Sound
Record</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>录制声音
录音</translation>
    </message>
    <message>
        <source>Stop Playing
Stop</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>停止播放
停止</translation>
    </message>
    <message>
        <source>Play Recording
Play</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>播放录音
播放</translation>
    </message>
    <message>
        <source>Pause Playing
Pause</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>暂停播放
暂停</translation>
    </message>
    <message>
        <source>   Paused</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   已暂停</translation>
    </message>
    <message>
        <source>   Stopped</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   已停止</translation>
    </message>
    <message>
        <source>   Recording...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   正在录音…</translation>
    </message>
    <message>
        <source>   Playing...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   正在播放…</translation>
    </message>
    <message>
        <source>   Sound was recorded, use Save to save in file</source>
        <extracomment>Status bar after Stop. Keep the three spaces at the start; it must fit three quarters of the window&apos;s width.</extracomment>
        <translation>   已录音，请用“保存”将其保存为文件</translation>
    </message>
    <message>
        <source>Wave Files (*.WAV) |*.WAV|Sound Files (*.wav *.flac *.ogg *.oga *.opus *.mp3) |*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|All Files (*) |*|</source>
        <extracomment>File dialog&apos;s filter: a description, a bar, the pattern, a bar. Three filters: translate the descriptions only; keep the bars and the patterns.</extracomment>
        <translation>WAV 文件 (*.WAV) |*.WAV|声音文件 (*.wav *.flac *.ogg *.oga *.opus *.mp3) |*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|所有文件 (*) |*|</translation>
    </message>
    <message>
        <source>The recording has not been saved.
</source>
        <extracomment>First line of a question; one of the three questions below follows it. Keep the line feed.</extracomment>
        <translation>录音尚未保存。
</translation>
    </message>
    <message>
        <source>Open the file and discard the recording?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked when another file is opened.</extracomment>
        <translation>要打开该文件并丢弃录音吗？</translation>
    </message>
    <message>
        <source>Record a new one and discard it?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked at Record.</extracomment>
        <translation>要重新录音并丢弃当前录音吗？</translation>
    </message>
    <message>
        <source>Close Miravell and discard it?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked when the window closes.</extracomment>
        <translation>要关闭 Miravell 并丢弃录音吗？</translation>
    </message>
    <message>
        <source>Please enter a filename
in a form %s/recording.wav</source>
        <extracomment>Shown when Save finds the file-name box empty. %s is the user&apos;s home folder.</extracomment>
        <translation>请输入文件名，
格式如 %s/recording.wav</translation>
    </message>
    <message>
        <source>Enter File Name</source>
        <extracomment>Title of the box asking for a file name.</extracomment>
        <translation>输入文件名</translation>
    </message>
    <message>
        <source>Stop the recording before saving it.</source>
        <extracomment>Shown when Save is chosen while recording.</extracomment>
        <translation>请先停止录音再保存。</translation>
    </message>
    <message>
        <source>Nothing Saved</source>
        <extracomment>Title of the boxes that say why nothing was saved.</extracomment>
        <translation>未保存任何内容</translation>
    </message>
    <message>
        <source>There is no recording to save yet: record a sound or open a WAV file first.</source>
        <extracomment>Shown when Save has nothing to save.</extracomment>
        <translation>还没有可保存的录音：请先录音或打开一个 WAV 文件。</translation>
    </message>
    <message>
        <source>Saved at the followin location: %s</source>
        <extracomment>Shown after a save. %s is the saved file&apos;s name, shown as it is.</extracomment>
        <translation>已保存到以下位置：%s</translation>
    </message>
    <message>
        <source>Sound File Saved!</source>
        <extracomment>Title of the box shown after a save.</extracomment>
        <translation>声音文件已保存</translation>
    </message>
    <message>
        <source>Error when saving file!</source>
        <extracomment>Shown when a save failed.</extracomment>
        <translation>保存文件时出错！</translation>
    </message>
    <message>
        <source>Error</source>
        <extracomment>Title of error boxes.</extracomment>
        <translation>错误</translation>
    </message>
    <message>
        <source>%s already exists.
Replace it?</source>
        <extracomment>Asked before a save replaces a file. %s is the file&apos;s full name, shown as it is.</extracomment>
        <translation>“%s”已存在。
要替换它吗？</translation>
    </message>
    <message>
        <source>Miravell did not take in the sound in time (it was paused or the machine was too busy): %lu ms of sound are missing, kept as silence so later sound stays at its time.</source>
        <extracomment>Shown at Stop. %lu is a number of milliseconds.</extracomment>
        <translation>Miravell 未能及时接收声音（程序被暂停或计算机过于繁忙）：缺失 %lu 毫秒的声音，已用静音填补，以便后面的声音保持原有时间。</translation>
    </message>
    <message>
        <source>The disk could not keep up with the recording: %lu ms of sound are missing from it.</source>
        <extracomment>Shown at Stop. %lu is a number of milliseconds.</extracomment>
        <translation>磁盘跟不上录音：录音中缺失 %lu 毫秒的声音。</translation>
    </message>
    <message>
        <source>The sound device stopped with an error before the end. What was recorded or played until then is kept.</source>
        <extracomment>Shown when recording or playing failed.</extracomment>
        <translation>声音设备在结束前因错误而停止。此前录制或播放的内容已保留。</translation>
    </message>
    <message>
        <source>%s
The recording stopped at %s. What was recorded is kept.</source>
        <extracomment>The first %s is the sound device&apos;s sentence for why writing failed (a full disk, say); the second a time as 00:00:00.</extracomment>
        <translation>%s
录音停在 %s。已录制的内容已保留。</translation>
    </message>
    <message>
        <source>Miravell ended before a recording was saved (%s, recorded %s).
Open it now? No keeps it for later.</source>
        <extracomment>Asked at start. The first %s is the recording&apos;s length (00:00:00), the second when it was recorded (2026-12-13 14:05). &quot;No&quot; is the box&apos;s No button.</extracomment>
        <translation>Miravell 在保存录音之前退出了（%s，录制于 %s）。
现在打开吗？选择“否”将留待以后处理。</translation>
    </message>
    <message>
        <source>
1 more is kept for later.</source>
        <extracomment>Added to the question above when one more recording waits.</extracomment>
        <translation>
另有 1 个录音留待以后处理。</translation>
    </message>
    <message>
        <source>
%zu more are kept for later.</source>
        <extracomment>Added to the question above when several more recordings wait; %zu is their number (2 or more).</extracomment>
        <translation>
另有 %zu 个录音留待以后处理。</translation>
    </message>
    <message>
        <source>below -60 dB</source>
        <extracomment>The level meter&apos;s value for a screen reader: quieter than the scale.</extracomment>
        <translation>低于 -60 dB</translation>
    </message>
    <message>
        <source>%.0f dB</source>
        <extracomment>The level meter&apos;s value for a screen reader; %.0f is a number of decibels.</extracomment>
        <translation>%.0f dB</translation>
    </message>
    <message>
        <source>, clipped</source>
        <extracomment>Added to the level&apos;s value once the recording clipped (was too loud).</extracomment>
        <translation>，已削波</translation>
    </message>
    <message>
        <source>Default (%s)</source>
        <extracomment>Settings &gt; Input, first item: %s is the desktop&apos;s default input&apos;s name.</extracomment>
        <translation>默认（%s）</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Settings &gt; Input, first item, when the default input has no name to show.</extracomment>
        <translation>默认</translation>
    </message>
    <message>
        <source>What the computer plays on %s</source>
        <extracomment>Settings &gt; Input, after the line: %s is an output (speakers, headphones) whose sound is recorded.</extracomment>
        <translation>电脑在 %s 上播放的声音</translation>
    </message>
    <message>
        <source>Input %u</source>
        <extracomment>Settings &gt; Input: an input whose name cannot be shown; %u is its place in the list.</extracomment>
        <translation>输入 %u</translation>
    </message>
    <message>
        <source>the default input</source>
        <extracomment>Names the input a take comes from when the desktop&apos;s default has no name; it stands in the messages&apos; %s.</extracomment>
        <translation>默认输入</translation>
    </message>
    <message>
        <source>%s is no longer there: this recording comes from %s instead.
Choose another input in Settings &gt; Input.</source>
        <extracomment>At Record: the first %s is the chosen input, the second the default that records instead. Use the menu items&apos; translations.</extracomment>
        <translation>输入“%s”已不存在：本次录音改为来自“%s”。
请在“设置 &gt; 输入”中选择其他输入。</translation>
    </message>
    <message>
        <source>%s went away (unplugged?): the recording stopped at %s. What was recorded is kept.
The next recording comes from the default input.</source>
        <extracomment>The first %s is the input that was unplugged, the second a time as 00:00:00.</extracomment>
        <translation>输入“%s”已消失（被拔出？）：录音停在 %s。已录制的内容已保留。
下一次录音将来自默认输入。</translation>
    </message>
    <message>
        <source>&amp;Mix In What the Computer Plays</source>
        <extracomment>Settings &gt; Input, below the inputs and a line: a check item; the take holds the input and what the default output plays. The letter after &amp; is the access key.</extracomment>
        <translation>混入电脑播放的声音(&amp;M)</translation>
    </message>
    <message>
        <source>Input &amp;Left, Computer Right</source>
        <extracomment>Settings &gt; Input, below the item above: a check item; the input on the left channel, what the computer plays on the right. The letter after &amp; is the access key.</extracomment>
        <translation>输入在左，电脑在右(&amp;L)</translation>
    </message>
    <message>
        <source>Only a sound server (PulseAudio or PipeWire) lets Miravell hear what the computer plays.</source>
        <extracomment>Tip of the two items above when Miravell has no sound server.</extracomment>
        <translation>只有声音服务器（PulseAudio 或 PipeWire）才能让 Miravell 听到电脑播放的声音。</translation>
    </message>
    <message>
        <source>The sound server offers no monitor of the default output, so what the computer plays cannot be recorded.</source>
        <extracomment>Tip of the two items above when the sound server cannot record what the default output plays.</extracomment>
        <translation>声音服务器没有提供默认输出的监视器，因此无法录制电脑播放的声音。</translation>
    </message>
    <message>
        <source>A mono recording has one side only: choose Stereo to have the input and the computer apart.</source>
        <extracomment>Tip of &quot;Input Left, Computer Right&quot; when Mono is chosen.</extracomment>
        <translation>单声道录音只有一侧：请选择立体声，让输入和电脑分开。</translation>
    </message>
    <message>
        <source>%s and what the computer plays</source>
        <extracomment>Names a take&apos;s sources in the level&apos;s tip and messages: %s is the input.</extracomment>
        <translation>%s 和电脑播放的声音</translation>
    </message>
    <message>
        <source>Input level: %s</source>
        <extracomment>Tooltip and screen readers&apos; name of the level meter in the status bar: %s is the input it listens to.</extracomment>
        <translation>输入电平：%s</translation>
    </message>
    <message>
        <source>%s, from %s</source>
        <extracomment>What screen readers say of the level meter: the first %s is the level (&quot;-20 dB&quot;), the second the input.</extracomment>
        <translation>%s，输入：%s</translation>
    </message>
    <message>
        <source>Paused: nothing is recorded from %s</source>
        <extracomment>Tooltip and screen readers&apos; value of the level meter while a recording is paused: %s is the input of the take.</extracomment>
        <translation>已暂停：未从 %s 录制任何内容</translation>
    </message>
    <message>
        <source>%s of %s</source>
        <extracomment>Screen readers&apos; value of the position slider: the thumb&apos;s place, then the length (both hh:mm:ss).</extracomment>
        <translation>%s / %s</translation>
    </message>
    <message>
        <source>Sound of %s</source>
        <extracomment>Screen readers&apos; description of the sound drawn in the position slider: %s is its length (hh:mm:ss).</extracomment>
        <translation>声音时长 %s</translation>
    </message>
    <message>
        <source>, silent from %s to %s</source>
        <extracomment>Added to the slider&apos;s description for a silent stretch: its start and end (hh:mm:ss).</extracomment>
        <translation>，%s 至 %s 无声</translation>
    </message>
    <message>
        <source>, clips at %s</source>
        <extracomment>Added to the slider&apos;s description for a place where the sound clips (hh:mm:ss).</extracomment>
        <translation>，%s 处削波</translation>
    </message>
    <message>
        <source>, still being read (%lu%%)</source>
        <extracomment>Added to the slider&apos;s description while a file is still being read: %lu%% is the share read.</extracomment>
        <translation>，仍在读取（%lu%%）</translation>
    </message>
    <message>
        <source>The recording is silent: nothing louder than -60 dB reached %s.
Check that the right input is chosen (Settings &gt; Input) and not muted (Settings &gt; Audio Properties).</source>
        <extracomment>Shown at Stop: %s is the input the take listened to. The menu items in brackets: use their translations.</extracomment>
        <translation>录音没有声音：输入端（%s）没有收到高于 -60 dB 的声音。
请检查是否选择了正确的输入（设置 &gt; 输入）且未静音（设置 &gt; 音频属性）。</translation>
    </message>
    <message>
        <source>%lu Hz</source>
        <extracomment>Entry added to the Sampling rate list for an opened file's own rate: %lu is the rate (48000).</extracomment>
        <translation>%lu Hz</translation>
    </message>
    <message>
        <source>%u bits</source>
        <extracomment>Entry added to the Bit resolution list for an opened file's own sample width: %u is the width (24).</extracomment>
        <translation>%u 位</translation>
    </message>
    <message>
        <source>%u bits float</source>
        <extracomment>Entry added to the Bit resolution list for floating-point samples: %u is the width (32 or 64).</extracomment>
        <translation>%u 位浮点</translation>
    </message>
    <message>
        <source>%u channels</source>
        <extracomment>Entry added to the Number of channels list: %u is a count other than one or two (6).</extracomment>
        <translation>%u 声道</translation>
    </message>
    <message>
        <source>Sound cannot be recorded in %s, %s, %s here: this recording is made in %s, %s, %s.</source>
        <extracomment>Shown before recording: the first three %s are the chosen rate, bits and channels (&quot;384000 Hz&quot;, &quot;64 bits float&quot;, &quot;Stereo&quot;), the last three those recorded in.</extracomment>
        <translation>此处无法以 %s、%s、%s 录音：本次录音使用 %s、%s、%s。</translation>
    </message>
    <message>
        <source>   Saving... %u%%</source>
        <extracomment>The status line while a file is encoded and saved. %u is how far it is, in percent; %% is a percent sign. Keep the three spaces that begin it.</extracomment>
        <translation>   正在保存... %u%%</translation>
    </message>
    <message>
        <source>   Save stopped: nothing was written</source>
        <extracomment>The status line after the user stopped a save (Stop or Esc); the recording is kept. Keep the three spaces that begin it.</extracomment>
        <translation>   已停止保存：未写入任何内容</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>Error</source>
        <extracomment>Title of a message box that has none of its own.</extracomment>
        <translation>错误</translation>
    </message>
    <message>
        <source>Save As</source>
        <extracomment>Title of the file dialog for saving.</extracomment>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>Title of the file dialog for opening.</extracomment>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <extracomment>The file dialog&apos;s Type column, for a folder.</extracomment>
        <translation>文件夹</translation>
    </message>
</context>
<context>
    <name>Desktop entry</name>
    <message>
        <source>Sound Recorder</source>
        <extracomment>The launcher&apos;s generic name (GenericName).</extracomment>
        <translation>录音机</translation>
    </message>
    <message>
        <source>Record sound, play it back and save it as a WAV file</source>
        <extracomment>The launcher&apos;s tooltip (Comment).</extracomment>
        <translation>录制声音、回放并保存为 WAV 文件</translation>
    </message>
    <message>
        <source>record;recorder;audio;sound;microphone;wav;</source>
        <extracomment>Search words for the launcher, each ending in a semicolon. Add your language&apos;s words; keep wav.</extracomment>
        <translation>录音;录音机;音频;声音;麦克风;wav;</translation>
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
        <translation>录制声音并保存为 WAV 文件</translation>
    </message>
    <message>
        <source>Miravell is a small sound recorder in one window. Choose a format, record from the default input while the recorded time grows, stop, play the recording back with pause and resume, follow the position on a slider, and save it as a WAV file.</source>
        <extracomment>Software centre: description.</extracomment>
        <translation>Miravell 是一个只有一个窗口的小巧录音机。选择格式，从默认输入录音并查看不断增长的录音时间，停止，带暂停和继续地回放录音，在滑块上跟踪位置，并将其保存为 WAV 文件。</translation>
    </message>
    <message>
        <source>Rates from 6000 to 44100 Hz, mono or stereo, 8 or 16 bits</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>采样率从 6000 到 44100 Hz，单声道或立体声，8 位或 16 位</translation>
    </message>
    <message>
        <source>Opens an existing WAV file to show its format and length and to play it</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>打开已有的 WAV 文件，显示其格式和长度并播放</translation>
    </message>
    <message>
        <source>Recordings stream to disk as they run, so a long take needs little memory</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>录音在进行时即写入磁盘，因此长时间录音也只占用很少内存</translation>
    </message>
    <message>
        <source>The recorder window after a recording</source>
        <extracomment>Software centre: caption of the screenshot.</extracomment>
        <translation>录音后的录音机窗口</translation>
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
        <translation>未知的声音设备错误 %u。</translation>
    </message>
    <message>
        <source>No sound device is open.</source>
        <translation>没有打开任何声音设备。</translation>
    </message>
    <message>
        <source>The sound device does not know that command.</source>
        <translation>声音设备不认识该命令。</translation>
    </message>
    <message>
        <source>There is no sound device of that type.</source>
        <translation>没有该类型的声音设备。</translation>
    </message>
    <message>
        <source>The command to the sound device is missing a value it needs.</source>
        <translation>发给声音设备的命令缺少必需的值。</translation>
    </message>
    <message>
        <source>The sound device cannot carry out that command.</source>
        <translation>声音设备无法执行该命令。</translation>
    </message>
    <message>
        <source>The command to the sound device has options that do not go together.</source>
        <translation>发给声音设备的命令包含互不兼容的选项。</translation>
    </message>
    <message>
        <source>The position is outside the sound.</source>
        <translation>该位置超出了声音范围。</translation>
    </message>
    <message>
        <source>The sound device cannot do that while it is recording or playing.</source>
        <translation>声音设备在录音或播放时无法执行此操作。</translation>
    </message>
    <message>
        <source>There is not enough memory for the sound device.</source>
        <translation>声音设备的内存不足。</translation>
    </message>
    <message>
        <source>The file was not found.</source>
        <translation>找不到该文件。</translation>
    </message>
    <message>
        <source>That name is a folder, not a file.</source>
        <translation>该名称是一个文件夹，而不是文件。</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>无法读取该文件。</translation>
    </message>
    <message>
        <source>The file is not a WAV file, or its header is damaged.</source>
        <translation>该文件不是 WAV 文件，或其文件头已损坏。</translation>
    </message>
    <message>
        <source>The WAV file holds sound in a format that cannot be played.</source>
        <translation>该 WAV 文件中的声音格式无法播放。</translation>
    </message>
    <message>
        <source>The file could not be written: check that the folder exists and that you may write there.</source>
        <translation>无法写入该文件：请检查文件夹是否存在以及您是否有写入权限。</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>磁盘已满。</translation>
    </message>
    <message>
        <source>The recording could not be kept: the take folder is missing, full or not writable.</source>
        <translation>无法保留录音：录音文件夹不存在、已满或不可写。</translation>
    </message>
    <message>
        <source>There is no sound input to record from.</source>
        <translation>没有可供录音的声音输入。</translation>
    </message>
    <message>
        <source>There is no sound output to play on.</source>
        <translation>没有可供播放的声音输出。</translation>
    </message>
    <message>
        <source>The sound device cannot record in that format.</source>
        <translation>声音设备无法以该格式录音。</translation>
    </message>
    <message>
        <source>The sound device stopped working.</source>
        <translation>声音设备已停止工作。</translation>
    </message>
    <message>
        <source>There is no sound to play.</source>
        <translation>没有可播放的声音。</translation>
    </message>
    <message>
        <source>The sound device counts time only in milliseconds.</source>
        <translation>声音设备只以毫秒计时。</translation>
    </message>
    <message>
        <source>The sound device cannot report that value.</source>
        <translation>声音设备无法报告该值。</translation>
    </message>
    <message>
        <source>The format cannot change while the sound device holds sound in another format.</source>
        <translation>声音设备持有其他格式的声音时，无法更改格式。</translation>
    </message>
    <message>
        <source>That name is a device, a pipe or a socket, not a file: choose another name.</source>
        <translation>该名称是设备、管道或套接字，而不是文件：请另选一个名称。</translation>
    </message>
    <message>
        <source>The file is read-only, or you may not change it: it was left as it was.</source>
        <translation>该文件为只读，或您无权更改它：文件保持原样。</translation>
    </message>
    <message>
        <source>The recording could not start: no folder could keep it.</source>
        <extracomment>Followed by one line per folder tried: the folder, then why it refused.</extracomment>
        <translation>无法开始录音：没有文件夹能够保存它。</translation>
    </message>
    <message>
        <source>The sound output cannot play sound at so low a sampling rate.</source>
        <translation>声音输出无法以如此低的采样率播放声音。</translation>
    </message>
    <message>
        <source>The sound device&apos;s answer does not fit in the space given for it.</source>
        <translation>声音设备的应答超出了为其预留的空间。</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>文件名太长。</translation>
    </message>
    <message>
        <source>You do not have permission to write there.</source>
        <translation>您没有在该处写入的权限。</translation>
    </message>
    <message>
        <source>The disk there is read-only.</source>
        <translation>该处的磁盘为只读。</translation>
    </message>
    <message>
        <source>A part of the path is a file, not a folder.</source>
        <translation>路径中的某一部分是文件而不是文件夹。</translation>
    </message>
    <message>
        <source>The folder does not exist.</source>
        <translation>文件夹不存在。</translation>
    </message>
    <message>
        <source>Your disk quota is used up.</source>
        <translation>您的磁盘配额已用完。</translation>
    </message>
    <message>
        <source>A file of that name already exists: it was left as it was.</source>
        <translation>同名文件已存在：文件保持原样。</translation>
    </message>
    <message>
        <source>The file belongs to another user, and its folder lets only a file&apos;s owner replace it: it was left as it was.</source>
        <translation>该文件属于其他用户，且其文件夹只允许文件所有者替换文件：文件保持原样。</translation>
    </message>
    <message>
        <source>The disk reported an error while writing: what was written is not safely kept.</source>
        <translation>磁盘在写入时报告错误：已写入的内容未能安全保存。</translation>
    </message>
    <message>
        <source>It is a link or another user&apos;s folder.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>它是一个链接或其他用户的文件夹。</translation>
    </message>
    <message>
        <source>It is another user&apos;s folder.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>它是其他用户的文件夹。</translation>
    </message>
    <message>
        <source>Others may write there.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>其他人可以在此写入。</translation>
    </message>
    <message>
        <source>The sound could not be encoded in the format the file name asks for.</source>
        <extracomment>A save&apos;s codec (FLAC, Vorbis, Opus or MP3, chosen by the file name&apos;s extension) refused the sound; the codec&apos;s own words may follow.</extracomment>
        <translation>无法将声音编码为文件名所要求的格式。</translation>
    </message>
    <message>
        <source>The save was stopped: no file was written, and the sound is kept.</source>
        <extracomment>The user stopped a save (Stop or Esc).</extracomment>
        <translation>保存已停止：未写入任何文件，声音仍保留。</translation>
    </message>
</context>
</TS>
