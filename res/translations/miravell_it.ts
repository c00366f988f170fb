<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="en_US">
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <extracomment>Menu bar. The letter after &amp; is the access key (Alt+letter); keys must differ within the menu bar.</extracomment>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <extracomment>File menu: saves the recording under the name in the File Name box. Access keys must differ within the File menu.</extracomment>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <extracomment>File menu: closes the program. Access keys must differ within the File menu.</extracomment>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>&amp;Action</source>
        <extracomment>Menu bar: the menu of Record, Stop, Play and Pause.</extracomment>
        <translation>&amp;Azione</translation>
    </message>
    <message>
        <source>&amp;Record</source>
        <extracomment>Action menu. Access keys must differ within the Action menu.</extracomment>
        <translation>&amp;Registra</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <extracomment>Action menu.</extracomment>
        <translation>&amp;Ferma</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <extracomment>Action menu.</extracomment>
        <translation>Ri&amp;produci</translation>
    </message>
    <message>
        <source>Pa&amp;use</source>
        <extracomment>Action menu.</extracomment>
        <translation>Pa&amp;usa</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <extracomment>Menu bar.</extracomment>
        <translation>&amp;Impostazioni</translation>
    </message>
    <message>
        <source>&amp;Audio Properties</source>
        <extracomment>Settings menu: opens the desktop&apos;s sound settings.</extracomment>
        <translation>Proprietà &amp;audio</translation>
    </message>
    <message>
        <source>Help</source>
        <extracomment>Menu bar. The English has no access key; a translation may give it one.</extracomment>
        <translation>Ai&amp;uto</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <extracomment>Help menu: opens the program&apos;s web page.</extracomment>
        <translation>&amp;Sommario</translation>
    </message>
    <message>
        <source>About...</source>
        <extracomment>Help menu: opens the About box.</extracomment>
        <translation>Informazioni su &amp;Miravell…</translation>
    </message>
    <message>
        <source>&amp;Input</source>
        <extracomment>Settings menu: the drop-down of the inputs to record from. Access keys must differ within the Settings menu.</extracomment>
        <translation>&amp;Ingresso</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Settings &gt; Input: the default input, before its name is known.</extracomment>
        <translation>Predefinito</translation>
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
        <translation>File:</translation>
    </message>
    <message>
        <source>Current position:</source>
        <extracomment>Label before the playing position (00:00:00). Room: 52 dialog units.</extracomment>
        <translation>Posizione:</translation>
    </message>
    <message>
        <source>Total length:</source>
        <extracomment>Label before the recording&apos;s length (00:00:00). Room: 40 dialog units.</extracomment>
        <translation>Durata:</translation>
    </message>
    <message>
        <source>Sampling rate:</source>
        <extracomment>Label before the list of sampling rates. Room: 62 dialog units.</extracomment>
        <translation>Campionamento:</translation>
    </message>
    <message>
        <source>Number of channels:</source>
        <extracomment>Label before the Stereo/Mono list. Room: 65 dialog units.</extracomment>
        <translation>Canali:</translation>
    </message>
    <message>
        <source>Bit resolution:</source>
        <extracomment>Label before the 8/16 bits list. Room: 56 dialog units.</extracomment>
        <translation>Risoluzione:</translation>
    </message>
    <message>
        <source>Settings</source>
        <extracomment>Title of the frame around the three format lists.</extracomment>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>Title of the frame around the position and the length.</extracomment>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>www.ostrelin.example</source>
        <extracomment>The maker&apos;s web address, shown as a link. Keep as it is.</extracomment>
        <translation>www.ostrelin.example</translation>
    </message>
    <message>
        <source>About Miravell</source>
        <extracomment>Title of the About box.</extracomment>
        <translation>Informazioni su Miravell</translation>
    </message>
    <message>
        <source>Miravell version 1.2</source>
        <extracomment>About box.</extracomment>
        <translation>Miravell versione 1.2</translation>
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
        <translation>OK</translation>
    </message>
    <message>
        <source>44100 Hz</source>
        <extracomment>Entry of the Sampling rate list, as your language writes a frequency.</extracomment>
        <translation>44.100 Hz</translation>
    </message>
    <message>
        <source>22050 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>22.050 Hz</translation>
    </message>
    <message>
        <source>11025 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>11.025 Hz</translation>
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
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Mono</source>
        <extracomment>Entry of the Number of channels list: one channel.</extracomment>
        <translation>Mono</translation>
    </message>
    <message>
        <source>8 bits</source>
        <extracomment>Entry of the Bit resolution list.</extracomment>
        <translation>8 bit</translation>
    </message>
    <message>
        <source>16 bits</source>
        <extracomment>Entry of the Bit resolution list.</extracomment>
        <translation>16 bit</translation>
    </message>
</context>
<context>
    <name>String table</name>
    <message>
        <source>&amp;About Miravell...</source>
        <extracomment>Window menu item that opens the About box.</extracomment>
        <translation>Informazioni su &amp;Miravell…</translation>
    </message>
    <message>
        <source>   Ready for recording...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Pronto per registrare…</translation>
    </message>
    <message>
        <source>Save Recording
Save File</source>
        <extracomment>Toolbar button: its tooltip, a line feed, then its label under the picture. Labels must stay short: every button is as wide as the longest label.</extracomment>
        <translation>Salva la registrazione
Salva</translation>
    </message>
    <message>
        <source>Help
Help</source>
        <extracomment>Toolbar button (About): tooltip, line feed, label.</extracomment>
        <translation>Aiuto
Aiuto</translation>
    </message>
    <message>
        <source>Record Sound
Record</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Registra l’audio
Registra</translation>
    </message>
    <message>
        <source>Stop Playing
Stop</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Ferma la riproduzione
Ferma</translation>
    </message>
    <message>
        <source>Play Recording
Play</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Riproduci la registrazione
Riproduci</translation>
    </message>
    <message>
        <source>Pause Playing
Pause</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Metti in pausa la riproduzione
Pausa</translation>
    </message>
    <message>
        <source>   Paused</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   In pausa</translation>
    </message>
    <message>
        <source>   Stopped</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Fermato</translation>
    </message>
    <message>
        <source>   Recording...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Registrazione in corso…</translation>
    </message>
    <message>
        <source>   Playing...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Riproduzione in corso…</translation>
    </message>
    <message>
        <source>   Sound was recorded, use Save to save in file</source>
        <extracomment>Status bar after Stop. Keep the three spaces at the start; it must fit three quarters of the window&apos;s width.</extracomment>
        <translation>   Audio registrato, usa Salva per salvarlo su file</translation>
    </message>
    <message>
        <source>Wave Files (*.WAV) |*.WAV|Sound Files (*.wav *.flac *.ogg *.oga *.opus *.mp3) |*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|All Files (*) |*|</source>
        <extracomment>File dialog&apos;s filter: a description, a bar, the pattern, a bar. Three filters: translate the descriptions only; keep the bars and the patterns.</extracomment>
        <translation>File WAV (*.WAV) |*.WAV|File audio (*.wav *.flac *.ogg *.oga *.opus *.mp3) |*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|Tutti i file (*) |*|</translation>
    </message>
    <message>
        <source>The recording has not been saved.
</source>
        <extracomment>First line of a question; one of the three questions below follows it. Keep the line feed.</extracomment>
        <translation>La registrazione non è stata salvata.
</translation>
    </message>
    <message>
        <source>Open the file and discard the recording?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked when another file is opened.</extracomment>
        <translation>Aprire il file e scartare la registrazione?</translation>
    </message>
    <message>
        <source>Record a new one and discard it?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked at Record.</extracomment>
        <translation>Registrarne una nuova e scartare questa?</translation>
    </message>
    <message>
        <source>Close Miravell and discard it?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked when the window closes.</extracomment>
        <translation>Chiudere Miravell e scartarla?</translation>
    </message>
    <message>
        <source>Please enter a filename
in a form %s/recording.wav</source>
        <extracomment>Shown when Save finds the file-name box empty. %s is the user&apos;s home folder.</extracomment>
        <translation>Inserisci un nome di file
nella forma %s/recording.wav</translation>
    </message>
    <message>
        <source>Enter File Name</source>
        <extracomment>Title of the box asking for a file name.</extracomment>
        <translation>Inserisci il nome del file</translation>
    </message>
    <message>
        <source>Stop the recording before saving it.</source>
        <extracomment>Shown when Save is chosen while recording.</extracomment>
        <translation>Ferma la registrazione prima di salvarla.</translation>
    </message>
    <message>
        <source>Nothing Saved</source>
        <extracomment>Title of the boxes that say why nothing was saved.</extracomment>
        <translation>Nulla è stato salvato</translation>
    </message>
    <message>
        <source>There is no recording to save yet: record a sound or open a WAV file first.</source>
        <extracomment>Shown when Save has nothing to save.</extracomment>
        <translation>Non c’è ancora nessuna registrazione da salvare: prima registra un suono o apri un file WAV.</translation>
    </message>
    <message>
        <source>Saved at the followin location: %s</source>
        <extracomment>Shown after a save. %s is the saved file&apos;s name, shown as it is.</extracomment>
        <translation>Salvato nella posizione seguente: %s</translation>
    </message>
    <message>
        <source>Sound File Saved!</source>
        <extracomment>Title of the box shown after a save.</extracomment>
        <translation>File audio salvato</translation>
    </message>
    <message>
        <source>Error when saving file!</source>
        <extracomment>Shown when a save failed.</extracomment>
        <translation>Errore durante il salvataggio del file.</translation>
    </message>
    <message>
        <source>Error</source>
        <extracomment>Title of error boxes.</extracomment>
        <translation>Errore</translation>
    </message>
    <message>
        <source>%s already exists.
Replace it?</source>
        <extracomment>Asked before a save replaces a file. %s is the file&apos;s full name, shown as it is.</extracomment>
        <translation>«%s» esiste già.
Sostituirlo?</translation>
    </message>
    <message>
        <source>Miravell did not take in the sound in time (it was paused or the machine was too busy): %lu ms of sound are missing, kept as silence so later sound stays at its time.</source>
        <extracomment>Shown at Stop. %lu is a number of milliseconds.</extracomment>
        <translation>Miravell non ha ricevuto l’audio in tempo (era sospeso o il computer era troppo occupato): mancano %lu ms di audio, sostituiti dal silenzio perché il resto rimanga al suo posto.</translation>
    </message>
    <message>
        <source>The disk could not keep up with the recording: %lu ms of sound are missing from it.</source>
        <extracomment>Shown at Stop. %lu is a number of milliseconds.</extracomment>
        <translation>Il disco non è riuscito a stare al passo con la registrazione: mancano %lu ms di audio.</translation>
    </message>
    <message>
        <source>The sound device stopped with an error before the end. What was recorded or played until then is kept.</source>
        <extracomment>Shown when recording or playing failed.</extracomment>
        <translation>Il dispositivo audio si è fermato per un errore prima della fine. Quanto registrato o riprodotto fino ad allora viene conservato.</translation>
    </message>
    <message>
        <source>%s
The recording stopped at %s. What was recorded is kept.</source>
        <extracomment>The first %s is the sound device&apos;s sentence for why writing failed (a full disk, say); the second a time as 00:00:00.</extracomment>
        <translation>%s
La registrazione si è fermata a %s. Quanto registrato viene conservato.</translation>
    </message>
    <message>
        <source>Miravell ended before a recording was saved (%s, recorded %s).
Open it now? No keeps it for later.</source>
        <extracomment>Asked at start. The first %s is the recording&apos;s length (00:00:00), the second when it was recorded (2026-12-13 14:05). &quot;No&quot; is the box&apos;s No button.</extracomment>
        <translation>Miravell si è chiuso prima che una registrazione fosse salvata (%s, registrata il %s).
Aprirla ora? «No» la conserva per dopo.</translation>
    </message>
    <message>
        <source>
1 more is kept for later.</source>
        <extracomment>Added to the question above when one more recording waits.</extracomment>
        <translation>
Un’altra è conservata per dopo.</translation>
    </message>
    <message>
        <source>
%zu more are kept for later.</source>
        <extracomment>Added to the question above when several more recordings wait; %zu is their number (2 or more).</extracomment>
        <translation>
Altre %zu sono conservate per dopo.</translation>
    </message>
    <message>
        <source>below -60 dB</source>
        <extracomment>The level meter&apos;s value for a screen reader: quieter than the scale.</extracomment>
        <translation>sotto -60 dB</translation>
    </message>
    <message>
        <source>%.0f dB</source>
        <extracomment>The level meter&apos;s value for a screen reader; %.0f is a number of decibels.</extracomment>
        <translation>%.0f dB</translation>
    </message>
    <message>
        <source>, clipped</source>
        <extracomment>Added to the level&apos;s value once the recording clipped (was too loud).</extracomment>
        <translation>, distorto</translation>
    </message>
    <message>
        <source>Default (%s)</source>
        <extracomment>Settings &gt; Input, first item: %s is the desktop&apos;s default input&apos;s name.</extracomment>
        <translation>Predefinito (%s)</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Settings &gt; Input, first item, when the default input has no name to show.</extracomment>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>What the computer plays on %s</source>
        <extracomment>Settings &gt; Input, after the line: %s is an output (speakers, headphones) whose sound is recorded.</extracomment>
        <translation>Ciò che il computer riproduce su %s</translation>
    </message>
    <message>
        <source>Input %u</source>
        <extracomment>Settings &gt; Input: an input whose name cannot be shown; %u is its place in the list.</extracomment>
        <translation>Ingresso %u</translation>
    </message>
    <message>
        <source>the default input</source>
        <extracomment>Names the input a take comes from when the desktop&apos;s default has no name; it stands in the messages&apos; %s.</extracomment>
        <translation>ingresso predefinito</translation>
    </message>
    <message>
        <source>%s is no longer there: this recording comes from %s instead.
Choose another input in Settings &gt; Input.</source>
        <extracomment>At Record: the first %s is the chosen input, the second the default that records instead. Use the menu items&apos; translations.</extracomment>
        <translation>L’ingresso «%s» non c’è più: questa registrazione proviene invece da «%s».
Scegli un altro ingresso in Impostazioni &gt; Ingresso.</translation>
    </message>
    <message>
        <source>%s went away (unplugged?): the recording stopped at %s. What was recorded is kept.
The next recording comes from the default input.</source>
        <extracomment>The first %s is the input that was unplugged, the second a time as 00:00:00.</extracomment>
        <translation>L’ingresso «%s» è scomparso (scollegato?): la registrazione si è fermata a %s. Quanto registrato viene conservato.
La prossima registrazione proverrà dall’ingresso predefinito.</translation>
    </message>
    <message>
        <source>&amp;Mix In What the Computer Plays</source>
        <extracomment>Settings &gt; Input, below the inputs and a line: a check item; the take holds the input and what the default output plays. The letter after &amp; is the access key.</extracomment>
        <translation>&amp;Mixa ciò che riproduce il computer</translation>
    </message>
    <message>
        <source>Input &amp;Left, Computer Right</source>
        <extracomment>Settings &gt; Input, below the item above: a check item; the input on the left channel, what the computer plays on the right. The letter after &amp; is the access key.</extracomment>
        <translation>Ingresso a &amp;sinistra, computer a destra</translation>
    </message>
    <message>
        <source>Only a sound server (PulseAudio or PipeWire) lets Miravell hear what the computer plays.</source>
        <extracomment>Tip of the two items above when Miravell has no sound server.</extracomment>
        <translation>Solo un server audio (PulseAudio o PipeWire) permette a Miravell di sentire ciò che riproduce il computer.</translation>
    </message>
    <message>
        <source>The sound server offers no monitor of the default output, so what the computer plays cannot be recorded.</source>
        <extracomment>Tip of the two items above when the sound server cannot record what the default output plays.</extracomment>
        <translation>Il server audio non offre un monitor dell’uscita predefinita, quindi ciò che riproduce il computer non si può registrare.</translation>
    </message>
    <message>
        <source>A mono recording has one side only: choose Stereo to have the input and the computer apart.</source>
        <extracomment>Tip of &quot;Input Left, Computer Right&quot; when Mono is chosen.</extracomment>
        <translation>Una registrazione mono ha un solo lato: scegli Stereo per tenere separati l’ingresso e il computer.</translation>
    </message>
    <message>
        <source>%s and what the computer plays</source>
        <extracomment>Names a take&apos;s sources in the level&apos;s tip and messages: %s is the input.</extracomment>
        <translation>%s e ciò che riproduce il computer</translation>
    </message>
    <message>
        <source>Input level: %s</source>
        <extracomment>Tooltip and screen readers&apos; name of the level meter in the status bar: %s is the input it listens to.</extracomment>
        <translation>Livello d’ingresso: %s</translation>
    </message>
    <message>
        <source>%s, from %s</source>
        <extracomment>What screen readers say of the level meter: the first %s is the level (&quot;-20 dB&quot;), the second the input.</extracomment>
        <translation>%s, ingresso: %s</translation>
    </message>
    <message>
        <source>Paused: nothing is recorded from %s</source>
        <extracomment>Tooltip and screen readers&apos; value of the level meter while a recording is paused: %s is the input of the take.</extracomment>
        <translation>In pausa: non si registra nulla da %s</translation>
    </message>
    <message>
        <source>%s of %s</source>
        <extracomment>Screen readers&apos; value of the position slider: the thumb&apos;s place, then the length (both hh:mm:ss).</extracomment>
        <translation>%s di %s</translation>
    </message>
    <message>
        <source>Sound of %s</source>
        <extracomment>Screen readers&apos; description of the sound drawn in the position slider: %s is its length (hh:mm:ss).</extracomment>
        <translation>Suono di %s</translation>
    </message>
    <message>
        <source>, silent from %s to %s</source>
        <extracomment>Added to the slider&apos;s description for a silent stretch: its start and end (hh:mm:ss).</extracomment>
        <translation>, silenzio da %s a %s</translation>
    </message>
    <message>
        <source>, clips at %s</source>
        <extracomment>Added to the slider&apos;s description for a place where the sound clips (hh:mm:ss).</extracomment>
        <translation>, satura a %s</translation>
    </message>
    <message>
        <source>, still being read (%lu%%)</source>
        <extracomment>Added to the slider&apos;s description while a file is still being read: %lu%% is the share read.</extracomment>
        <translation>, lettura in corso (%lu%%)</translation>
    </message>
    <message>
        <source>The recording is silent: nothing louder than -60 dB reached %s.
Check that the right input is chosen (Settings &gt; Input) and not muted (Settings &gt; Audio Properties).</source>
        <extracomment>Shown at Stop: %s is the input the take listened to. The menu items in brackets: use their translations.</extracomment>
        <translation>La registrazione è muta: all’ingresso (%s) non è arrivato nulla più forte di -60 dB.
Verifica che sia scelto l’ingresso giusto (Impostazioni &gt; Ingresso) e che non sia silenziato (Impostazioni &gt; Proprietà audio).</translation>
    </message>
    <message>
        <source>%lu Hz</source>
        <extracomment>Entry added to the Sampling rate list for an opened file's own rate: %lu is the rate (48000).</extracomment>
        <translation>%lu Hz</translation>
    </message>
    <message>
        <source>%u bits</source>
        <extracomment>Entry added to the Bit resolution list for an opened file's own sample width: %u is the width (24).</extracomment>
        <translation>%u bit</translation>
    </message>
    <message>
        <source>%u bits float</source>
        <extracomment>Entry added to the Bit resolution list for floating-point samples: %u is the width (32 or 64).</extracomment>
        <translation>%u bit float</translation>
    </message>
    <message>
        <source>%u channels</source>
        <extracomment>Entry added to the Number of channels list: %u is a count other than one or two (6).</extracomment>
        <translation>%u canali</translation>
    </message>
    <message>
        <source>Sound cannot be recorded in %s, %s, %s here: this recording is made in %s, %s, %s.</source>
        <extracomment>Shown before recording: the first three %s are the chosen rate, bits and channels (&quot;384000 Hz&quot;, &quot;64 bits float&quot;, &quot;Stereo&quot;), the last three those recorded in.</extracomment>
        <translation>Qui non si può registrare in %s, %s, %s: questa registrazione è fatta in %s, %s, %s.</translation>
    </message>
    <message>
        <source>   Saving... %u%%</source>
        <extracomment>The status line while a file is encoded and saved. %u is how far it is, in percent; %% is a percent sign. Keep the three spaces that begin it.</extracomment>
        <translation>   Salvataggio... %u%%</translation>
    </message>
    <message>
        <source>   Save stopped: nothing was written</source>
        <extracomment>The status line after the user stopped a save (Stop or Esc); the recording is kept. Keep the three spaces that begin it.</extracomment>
        <translation>   Salvataggio interrotto: nulla è stato scritto</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>Error</source>
        <extracomment>Title of a message box that has none of its own.</extracomment>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Save As</source>
        <extracomment>Title of the file dialog for saving.</extracomment>
        <translation>Salva come</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>Title of the file dialog for opening.</extracomment>
        <translation>Apri</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <extracomment>The file dialog&apos;s Type column, for a folder.</extracomment>
        <translation>Cartella</translation>
    </message>
</context>
<context>
    <name>Desktop entry</name>
    <message>
        <source>Sound Recorder</source>
        <extracomment>The launcher&apos;s generic name (GenericName).</extracomment>
        <translation>Registratore audio</translation>
    </message>
    <message>
        <source>Record sound, play it back and save it as a WAV file</source>
        <extracomment>The launcher&apos;s tooltip (Comment).</extracomment>
        <translation>Registra l’audio, riascoltalo e salvalo come file WAV</translation>
    </message>
    <message>
        <source>record;recorder;audio;sound;microphone;wav;</source>
        <extracomment>Search words for the launcher, each ending in a semicolon. Add your language&apos;s words; keep wav.</extracomment>
        <translation>registra;registratore;audio;suono;microfono;wav;</translation>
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
        <translation>Registra l’audio e salvalo come file WAV</translation>
    </message>
    <message>
        <source>Miravell is a small sound recorder in one window. Choose a format, record from the default input while the recorded time grows, stop, play the recording back with pause and resume, follow the position on a slider, and save it as a WAV file.</source>
        <extracomment>Software centre: description.</extracomment>
        <translation>Miravell è un piccolo registratore audio in una sola finestra. Scegli un formato, registra dall’ingresso predefinito mentre il tempo registrato cresce, ferma, riascolta la registrazione con pausa e ripresa, segui la posizione su un cursore e salvala come file WAV.</translation>
    </message>
    <message>
        <source>Rates from 6000 to 44100 Hz, mono or stereo, 8 or 16 bits</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>Frequenze da 6000 a 44.100 Hz, mono o stereo, 8 o 16 bit</translation>
    </message>
    <message>
        <source>Opens an existing WAV file to show its format and length and to play it</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>Apre un file WAV esistente per mostrarne formato e durata e per riprodurlo</translation>
    </message>
    <message>
        <source>Recordings stream to disk as they run, so a long take needs little memory</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>Le registrazioni vengono scritte sul disco mentre procedono, così una ripresa lunga richiede poca memoria</translation>
    </message>
    <message>
        <source>The recorder window after a recording</source>
        <extracomment>Software centre: caption of the screenshot.</extracomment>
        <translation>La finestra del registratore dopo una registrazione</translation>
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
        <translation>Errore sconosciuto del dispositivo audio %u.</translation>
    </message>
    <message>
        <source>No sound device is open.</source>
        <translation>Nessun dispositivo audio è aperto.</translation>
    </message>
    <message>
        <source>The sound device does not know that command.</source>
        <translation>Il dispositivo audio non conosce quel comando.</translation>
    </message>
    <message>
        <source>There is no sound device of that type.</source>
        <translation>Non esiste un dispositivo audio di quel tipo.</translation>
    </message>
    <message>
        <source>The command to the sound device is missing a value it needs.</source>
        <translation>Al comando per il dispositivo audio manca un valore necessario.</translation>
    </message>
    <message>
        <source>The sound device cannot carry out that command.</source>
        <translation>Il dispositivo audio non può eseguire quel comando.</translation>
    </message>
    <message>
        <source>The command to the sound device has options that do not go together.</source>
        <translation>Il comando per il dispositivo audio ha opzioni incompatibili tra loro.</translation>
    </message>
    <message>
        <source>The position is outside the sound.</source>
        <translation>La posizione è fuori dall’audio.</translation>
    </message>
    <message>
        <source>The sound device cannot do that while it is recording or playing.</source>
        <translation>Il dispositivo audio non può farlo mentre registra o riproduce.</translation>
    </message>
    <message>
        <source>There is not enough memory for the sound device.</source>
        <translation>Non c’è memoria sufficiente per il dispositivo audio.</translation>
    </message>
    <message>
        <source>The file was not found.</source>
        <translation>Il file non è stato trovato.</translation>
    </message>
    <message>
        <source>That name is a folder, not a file.</source>
        <translation>Quel nome è una cartella, non un file.</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>Non è stato possibile leggere il file.</translation>
    </message>
    <message>
        <source>The file is not a WAV file, or its header is damaged.</source>
        <translation>Il file non è un file WAV, oppure la sua intestazione è danneggiata.</translation>
    </message>
    <message>
        <source>The WAV file holds sound in a format that cannot be played.</source>
        <translation>Il file WAV contiene audio in un formato che non può essere riprodotto.</translation>
    </message>
    <message>
        <source>The file could not be written: check that the folder exists and that you may write there.</source>
        <translation>Non è stato possibile scrivere il file: verifica che la cartella esista e che tu possa scriverci.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Il disco è pieno.</translation>
    </message>
    <message>
        <source>The recording could not be kept: the take folder is missing, full or not writable.</source>
        <translation>Non è stato possibile conservare la registrazione: la cartella delle registrazioni manca, è piena o non è scrivibile.</translation>
    </message>
    <message>
        <source>There is no sound input to record from.</source>
        <translation>Non c’è alcun ingresso audio da cui registrare.</translation>
    </message>
    <message>
        <source>There is no sound output to play on.</source>
        <translation>Non c’è alcuna uscita audio su cui riprodurre.</translation>
    </message>
    <message>
        <source>The sound device cannot record in that format.</source>
        <translation>Il dispositivo audio non può registrare in quel formato.</translation>
    </message>
    <message>
        <source>The sound device stopped working.</source>
        <translation>Il dispositivo audio ha smesso di funzionare.</translation>
    </message>
    <message>
        <source>There is no sound to play.</source>
        <translation>Non c’è audio da riprodurre.</translation>
    </message>
    <message>
        <source>The sound device counts time only in milliseconds.</source>
        <translation>Il dispositivo audio conta il tempo solo in millisecondi.</translation>
    </message>
    <message>
        <source>The sound device cannot report that value.</source>
        <translation>Il dispositivo audio non può fornire quel valore.</translation>
    </message>
    <message>
        <source>The format cannot change while the sound device holds sound in another format.</source>
        <translation>Il formato non può cambiare mentre il dispositivo audio contiene audio in un altro formato.</translation>
    </message>
    <message>
        <source>That name is a device, a pipe or a socket, not a file: choose another name.</source>
        <translation>Quel nome è un dispositivo, una pipe o un socket, non un file: scegli un altro nome.</translation>
    </message>
    <message>
        <source>The file is read-only, or you may not change it: it was left as it was.</source>
        <translation>Il file è di sola lettura, o non puoi modificarlo: è stato lasciato com’era.</translation>
    </message>
    <message>
        <source>The recording could not start: no folder could keep it.</source>
        <extracomment>Followed by one line per folder tried: the folder, then why it refused.</extracomment>
        <translation>Non è stato possibile avviare la registrazione: nessuna cartella poteva conservarla.</translation>
    </message>
    <message>
        <source>The sound output cannot play sound at so low a sampling rate.</source>
        <translation>L’uscita audio non può riprodurre audio con una frequenza di campionamento così bassa.</translation>
    </message>
    <message>
        <source>The sound device&apos;s answer does not fit in the space given for it.</source>
        <translation>La risposta del dispositivo audio non entra nello spazio previsto.</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>Il nome del file è troppo lungo.</translation>
    </message>
    <message>
        <source>You do not have permission to write there.</source>
        <translation>Non hai il permesso di scrivere lì.</translation>
    </message>
    <message>
        <source>The disk there is read-only.</source>
        <translation>Lì il disco è di sola lettura.</translation>
    </message>
    <message>
        <source>A part of the path is a file, not a folder.</source>
        <translation>Una parte del percorso è un file, non una cartella.</translation>
    </message>
    <message>
        <source>The folder does not exist.</source>
        <translation>La cartella non esiste.</translation>
    </message>
    <message>
        <source>Your disk quota is used up.</source>
        <translation>La tua quota di disco è esaurita.</translation>
    </message>
    <message>
        <source>A file of that name already exists: it was left as it was.</source>
        <translation>Esiste già un file con quel nome: è stato lasciato com’era.</translation>
    </message>
    <message>
        <source>The file belongs to another user, and its folder lets only a file&apos;s owner replace it: it was left as it was.</source>
        <translation>Il file appartiene a un altro utente e la sua cartella permette solo al proprietario di un file di sostituirlo: è stato lasciato com’era.</translation>
    </message>
    <message>
        <source>The disk reported an error while writing: what was written is not safely kept.</source>
        <translation>Il disco ha segnalato un errore durante la scrittura: quanto scritto non è conservato in modo sicuro.</translation>
    </message>
    <message>
        <source>It is a link or another user&apos;s folder.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>È un collegamento o la cartella di un altro utente.</translation>
    </message>
    <message>
        <source>It is another user&apos;s folder.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>È la cartella di un altro utente.</translation>
    </message>
    <message>
        <source>Others may write there.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>Altri possono scrivere lì.</translation>
    </message>
    <message>
        <source>The sound could not be encoded in the format the file name asks for.</source>
        <extracomment>A save&apos;s codec (FLAC, Vorbis, Opus or MP3, chosen by the file name&apos;s extension) refused the sound; the codec&apos;s own words may follow.</extracomment>
        <translation>Non è stato possibile codificare il suono nel formato richiesto dal nome del file.</translation>
    </message>
    <message>
        <source>The save was stopped: no file was written, and the sound is kept.</source>
        <extracomment>The user stopped a save (Stop or Esc).</extracomment>
        <translation>Il salvataggio è stato interrotto: nessun file è stato scritto e il suono è conservato.</translation>
    </message>
</context>
</TS>
