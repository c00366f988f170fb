<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>Menu</name>
    <message>
        <source>&amp;File</source>
        <extracomment>Menu bar. The letter after &amp; is the access key (Alt+letter); keys must differ within the menu bar.</extracomment>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <extracomment>File menu: saves the recording under the name in the File Name box. Access keys must differ within the File menu.</extracomment>
        <translation>&amp;Sauvegarder</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <extracomment>File menu: closes the program. Access keys must differ within the File menu.</extracomment>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Action</source>
        <extracomment>Menu bar: the menu of Record, Stop, Play and Pause.</extracomment>
        <translation>&amp;Action</translation>
    </message>
    <message>
        <source>&amp;Record</source>
        <extracomment>Action menu. Access keys must differ within the Action menu.</extracomment>
        <translation>&amp;Enregistrer le son</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <extracomment>Action menu.</extracomment>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <extracomment>Action menu.</extracomment>
        <translation>&amp;Lire</translation>
    </message>
    <message>
        <source>Pa&amp;use</source>
        <extracomment>Action menu.</extracomment>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <extracomment>Menu bar.</extracomment>
        <translation>&amp;Paramètres</translation>
    </message>
    <message>
        <source>&amp;Audio Properties</source>
        <extracomment>Settings menu: opens the desktop&apos;s sound settings.</extracomment>
        <translation>Propriétés &amp;audio</translation>
    </message>
    <message>
        <source>Help</source>
        <extracomment>Menu bar. The English has no access key; a translation may give it one.</extracomment>
        <translation>Aid&amp;e</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <extracomment>Help menu: opens the program&apos;s web page.</extracomment>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>About...</source>
        <extracomment>Help menu: opens the About box.</extracomment>
        <translation>À &amp;propos de Miravell…</translation>
    </message>
    <message>
        <source>&amp;Input</source>
        <extracomment>Settings menu: the drop-down of the inputs to record from. Access keys must differ within the Settings menu.</extracomment>
        <translation>&amp;Entrée</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Settings &gt; Input: the default input, before its name is known.</extracomment>
        <translation>Par défaut</translation>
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
        <translation>Fichier :</translation>
    </message>
    <message>
        <source>Current position:</source>
        <extracomment>Label before the playing position (00:00:00). Room: 52 dialog units.</extracomment>
        <translation>Position :</translation>
    </message>
    <message>
        <source>Total length:</source>
        <extracomment>Label before the recording&apos;s length (00:00:00). Room: 40 dialog units.</extracomment>
        <translation>Durée :</translation>
    </message>
    <message>
        <source>Sampling rate:</source>
        <extracomment>Label before the list of sampling rates. Room: 62 dialog units.</extracomment>
        <translation>Échantillonnage :</translation>
    </message>
    <message>
        <source>Number of channels:</source>
        <extracomment>Label before the Stereo/Mono list. Room: 65 dialog units.</extracomment>
        <translation>Canaux :</translation>
    </message>
    <message>
        <source>Bit resolution:</source>
        <extracomment>Label before the 8/16 bits list. Room: 56 dialog units.</extracomment>
        <translation>Résolution :</translation>
    </message>
    <message>
        <source>Settings</source>
        <extracomment>Title of the frame around the three format lists.</extracomment>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Time</source>
        <extracomment>Title of the frame around the position and the length.</extracomment>
        <translation>Temps</translation>
    </message>
    <message>
        <source>www.ostrelin.example</source>
        <extracomment>The maker&apos;s web address, shown as a link. Keep as it is.</extracomment>
        <translation>www.ostrelin.example</translation>
    </message>
    <message>
        <source>About Miravell</source>
        <extracomment>Title of the About box.</extracomment>
        <translation>À propos de Miravell</translation>
    </message>
    <message>
        <source>Miravell version 1.2</source>
        <extracomment>About box.</extracomment>
        <translation>Miravell version 1.2</translation>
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
        <translation>44 100 Hz</translation>
    </message>
    <message>
        <source>22050 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>22 050 Hz</translation>
    </message>
    <message>
        <source>11025 Hz</source>
        <extracomment>Entry of the Sampling rate list.</extracomment>
        <translation>11 025 Hz</translation>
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
        <translation>Stéréo</translation>
    </message>
    <message>
        <source>Mono</source>
        <extracomment>Entry of the Number of channels list: one channel.</extracomment>
        <translation>Mono</translation>
    </message>
    <message>
        <source>8 bits</source>
        <extracomment>Entry of the Bit resolution list.</extracomment>
        <translation>8 bits</translation>
    </message>
    <message>
        <source>16 bits</source>
        <extracomment>Entry of the Bit resolution list.</extracomment>
        <translation>16 bits</translation>
    </message>
</context>
<context>
    <name>String table</name>
    <message>
        <source>&amp;About Miravell...</source>
        <extracomment>Window menu item that opens the About box.</extracomment>
        <translation>À &amp;propos de Miravell…</translation>
    </message>
    <message>
        <source>   Ready for recording...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Prêt à enregistrer…</translation>
    </message>
    <message>
        <source>Save Recording
Save File</source>
        <extracomment>Toolbar button: its tooltip, a line feed, then its label under the picture. Labels must stay short: every button is as wide as the longest label.</extracomment>
        <translation>Sauvegarder l’enregistrement
Sauvegarder</translation>
    </message>
    <message>
        <source>Help
Help</source>
        <extracomment>Toolbar button (About): tooltip, line feed, label.</extracomment>
        <translation>Aide
Aide</translation>
    </message>
    <message>
        <source>Record Sound
Record</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Enregistrer le son
Enreg.</translation>
    </message>
    <message>
        <source>Stop Playing
Stop</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Arrêter la lecture
Arrêter</translation>
    </message>
    <message>
        <source>Play Recording
Play</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Lire l’enregistrement
Lire</translation>
    </message>
    <message>
        <source>Pause Playing
Pause</source>
        <extracomment>Toolbar button: tooltip, line feed, label.</extracomment>
        <translation>Mettre la lecture en pause
Pause</translation>
    </message>
    <message>
        <source>   Paused</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   En pause</translation>
    </message>
    <message>
        <source>   Stopped</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Arrêté</translation>
    </message>
    <message>
        <source>   Recording...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Enregistrement…</translation>
    </message>
    <message>
        <source>   Playing...</source>
        <extracomment>Status bar. Keep the three spaces at the start.</extracomment>
        <translation>   Lecture…</translation>
    </message>
    <message>
        <source>   Sound was recorded, use Save to save in file</source>
        <extracomment>Status bar after Stop. Keep the three spaces at the start; it must fit three quarters of the window&apos;s width.</extracomment>
        <translation>   Son enregistré, utilisez Sauvegarder pour le garder</translation>
    </message>
    <message>
        <source>Wave Files (*.WAV) |*.WAV|Sound Files (*.wav *.flac *.ogg *.oga *.opus *.mp3) |*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|All Files (*) |*|</source>
        <extracomment>File dialog&apos;s filter: a description, a bar, the pattern, a bar. Three filters: translate the descriptions only; keep the bars and the patterns.</extracomment>
        <translation>Fichiers WAV (*.WAV) |*.WAV|Fichiers son (*.wav *.flac *.ogg *.oga *.opus *.mp3) |*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|Tous les fichiers (*) |*|</translation>
    </message>
    <message>
        <source>The recording has not been saved.
</source>
        <extracomment>First line of a question; one of the three questions below follows it. Keep the line feed.</extracomment>
        <translation>L’enregistrement n’a pas été sauvegardé.
</translation>
    </message>
    <message>
        <source>Open the file and discard the recording?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked when another file is opened.</extracomment>
        <translation>Ouvrir le fichier et abandonner l’enregistrement ?</translation>
    </message>
    <message>
        <source>Record a new one and discard it?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked at Record.</extracomment>
        <translation>En enregistrer un nouveau et abandonner celui-ci ?</translation>
    </message>
    <message>
        <source>Close Miravell and discard it?</source>
        <extracomment>Question after &quot;The recording has not been saved.&quot;, asked when the window closes.</extracomment>
        <translation>Fermer Miravell et l’abandonner ?</translation>
    </message>
    <message>
        <source>Please enter a filename
in a form %s/recording.wav</source>
        <extracomment>Shown when Save finds the file-name box empty. %s is the user&apos;s home folder.</extracomment>
        <translation>Veuillez saisir un nom de fichier
de la forme %s/recording.wav</translation>
    </message>
    <message>
        <source>Enter File Name</source>
        <extracomment>Title of the box asking for a file name.</extracomment>
        <translation>Saisir le nom du fichier</translation>
    </message>
    <message>
        <source>Stop the recording before saving it.</source>
        <extracomment>Shown when Save is chosen while recording.</extracomment>
        <translation>Arrêtez l’enregistrement avant de le sauvegarder.</translation>
    </message>
    <message>
        <source>Nothing Saved</source>
        <extracomment>Title of the boxes that say why nothing was saved.</extracomment>
        <translation>Rien n’a été sauvegardé</translation>
    </message>
    <message>
        <source>There is no recording to save yet: record a sound or open a WAV file first.</source>
        <extracomment>Shown when Save has nothing to save.</extracomment>
        <translation>Il n’y a encore rien à sauvegarder : enregistrez un son ou ouvrez d’abord un fichier WAV.</translation>
    </message>
    <message>
        <source>Saved at the followin location: %s</source>
        <extracomment>Shown after a save. %s is the saved file&apos;s name, shown as it is.</extracomment>
        <translation>Sauvegardé à l’emplacement suivant : %s</translation>
    </message>
    <message>
        <source>Sound File Saved!</source>
        <extracomment>Title of the box shown after a save.</extracomment>
        <translation>Fichier son sauvegardé</translation>
    </message>
    <message>
        <source>Error when saving file!</source>
        <extracomment>Shown when a save failed.</extracomment>
        <translation>Erreur lors de la sauvegarde du fichier.</translation>
    </message>
    <message>
        <source>Error</source>
        <extracomment>Title of error boxes.</extracomment>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>%s already exists.
Replace it?</source>
        <extracomment>Asked before a save replaces a file. %s is the file&apos;s full name, shown as it is.</extracomment>
        <translation>« %s » existe déjà.
Le remplacer ?</translation>
    </message>
    <message>
        <source>Miravell did not take in the sound in time (it was paused or the machine was too busy): %lu ms of sound are missing, kept as silence so later sound stays at its time.</source>
        <extracomment>Shown at Stop. %lu is a number of milliseconds.</extracomment>
        <translation>Miravell n’a pas reçu le son à temps (le programme était suspendu ou la machine trop occupée) : %lu ms de son manquent, remplacées par du silence pour que la suite reste à sa place.</translation>
    </message>
    <message>
        <source>The disk could not keep up with the recording: %lu ms of sound are missing from it.</source>
        <extracomment>Shown at Stop. %lu is a number of milliseconds.</extracomment>
        <translation>Le disque n’a pas suivi l’enregistrement : %lu ms de son y manquent.</translation>
    </message>
    <message>
        <source>The sound device stopped with an error before the end. What was recorded or played until then is kept.</source>
        <extracomment>Shown when recording or playing failed.</extracomment>
        <translation>Le périphérique audio s’est arrêté sur une erreur avant la fin. Ce qui a été enregistré ou lu jusque-là est conservé.</translation>
    </message>
    <message>
        <source>%s
The recording stopped at %s. What was recorded is kept.</source>
        <extracomment>The first %s is the sound device&apos;s sentence for why writing failed (a full disk, say); the second a time as 00:00:00.</extracomment>
        <translation>%s
L’enregistrement s’est arrêté à %s. Ce qui a été enregistré est conservé.</translation>
    </message>
    <message>
        <source>Miravell ended before a recording was saved (%s, recorded %s).
Open it now? No keeps it for later.</source>
        <extracomment>Asked at start. The first %s is the recording&apos;s length (00:00:00), the second when it was recorded (2026-12-13 14:05). &quot;No&quot; is the box&apos;s No button.</extracomment>
        <translation>Miravell s’est fermé avant qu’un enregistrement soit sauvegardé (%s, enregistré le %s).
L’ouvrir maintenant ? « Non » le garde pour plus tard.</translation>
    </message>
    <message>
        <source>
1 more is kept for later.</source>
        <extracomment>Added to the question above when one more recording waits.</extracomment>
        <translation>
Un autre est gardé pour plus tard.</translation>
    </message>
    <message>
        <source>
%zu more are kept for later.</source>
        <extracomment>Added to the question above when several more recordings wait; %zu is their number (2 or more).</extracomment>
        <translation>
%zu autres sont gardés pour plus tard.</translation>
    </message>
    <message>
        <source>below -60 dB</source>
        <extracomment>The level meter&apos;s value for a screen reader: quieter than the scale.</extracomment>
        <translation>sous -60 dB</translation>
    </message>
    <message>
        <source>%.0f dB</source>
        <extracomment>The level meter&apos;s value for a screen reader; %.0f is a number of decibels.</extracomment>
        <translation>%.0f dB</translation>
    </message>
    <message>
        <source>, clipped</source>
        <extracomment>Added to the level&apos;s value once the recording clipped (was too loud).</extracomment>
        <translation>, saturé</translation>
    </message>
    <message>
        <source>Default (%s)</source>
        <extracomment>Settings &gt; Input, first item: %s is the desktop&apos;s default input&apos;s name.</extracomment>
        <translation>Par défaut (%s)</translation>
    </message>
    <message>
        <source>Default</source>
        <extracomment>Settings &gt; Input, first item, when the default input has no name to show.</extracomment>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>What the computer plays on %s</source>
        <extracomment>Settings &gt; Input, after the line: %s is an output (speakers, headphones) whose sound is recorded.</extracomment>
        <translation>Ce que l’ordinateur joue sur %s</translation>
    </message>
    <message>
        <source>Input %u</source>
        <extracomment>Settings &gt; Input: an input whose name cannot be shown; %u is its place in the list.</extracomment>
        <translation>Entrée %u</translation>
    </message>
    <message>
        <source>the default input</source>
        <extracomment>Names the input a take comes from when the desktop&apos;s default has no name; it stands in the messages&apos; %s.</extracomment>
        <translation>entrée par défaut</translation>
    </message>
    <message>
        <source>%s is no longer there: this recording comes from %s instead.
Choose another input in Settings &gt; Input.</source>
        <extracomment>At Record: the first %s is the chosen input, the second the default that records instead. Use the menu items&apos; translations.</extracomment>
        <translation>L’entrée « %s » n’est plus là : cet enregistrement provient à la place de « %s ».
Choisissez une autre entrée dans Paramètres &gt; Entrée.</translation>
    </message>
    <message>
        <source>%s went away (unplugged?): the recording stopped at %s. What was recorded is kept.
The next recording comes from the default input.</source>
        <extracomment>The first %s is the input that was unplugged, the second a time as 00:00:00.</extracomment>
        <translation>L’entrée « %s » a disparu (débranchée ?) : l’enregistrement s’est arrêté à %s. Ce qui a été enregistré est conservé.
Le prochain enregistrement proviendra de l’entrée par défaut.</translation>
    </message>
    <message>
        <source>&amp;Mix In What the Computer Plays</source>
        <extracomment>Settings &gt; Input, below the inputs and a line: a check item; the take holds the input and what the default output plays. The letter after &amp; is the access key.</extracomment>
        <translation>&amp;Mixer ce que joue l’ordinateur</translation>
    </message>
    <message>
        <source>Input &amp;Left, Computer Right</source>
        <extracomment>Settings &gt; Input, below the item above: a check item; the input on the left channel, what the computer plays on the right. The letter after &amp; is the access key.</extracomment>
        <translation>Entrée à &amp;gauche, ordinateur à droite</translation>
    </message>
    <message>
        <source>Only a sound server (PulseAudio or PipeWire) lets Miravell hear what the computer plays.</source>
        <extracomment>Tip of the two items above when Miravell has no sound server.</extracomment>
        <translation>Seul un serveur de son (PulseAudio ou PipeWire) permet à Miravell d’entendre ce que joue l’ordinateur.</translation>
    </message>
    <message>
        <source>The sound server offers no monitor of the default output, so what the computer plays cannot be recorded.</source>
        <extracomment>Tip of the two items above when the sound server cannot record what the default output plays.</extracomment>
        <translation>Le serveur de son n’offre pas de moniteur de la sortie par défaut : ce que joue l’ordinateur ne peut pas être enregistré.</translation>
    </message>
    <message>
        <source>A mono recording has one side only: choose Stereo to have the input and the computer apart.</source>
        <extracomment>Tip of &quot;Input Left, Computer Right&quot; when Mono is chosen.</extracomment>
        <translation>Un enregistrement mono n’a qu’un côté : choisissez Stéréo pour séparer l’entrée et l’ordinateur.</translation>
    </message>
    <message>
        <source>%s and what the computer plays</source>
        <extracomment>Names a take&apos;s sources in the level&apos;s tip and messages: %s is the input.</extracomment>
        <translation>%s et ce que joue l’ordinateur</translation>
    </message>
    <message>
        <source>Input level: %s</source>
        <extracomment>Tooltip and screen readers&apos; name of the level meter in the status bar: %s is the input it listens to.</extracomment>
        <translation>Niveau d’entrée : %s</translation>
    </message>
    <message>
        <source>%s, from %s</source>
        <extracomment>What screen readers say of the level meter: the first %s is the level (&quot;-20 dB&quot;), the second the input.</extracomment>
        <translation>%s, entrée : %s</translation>
    </message>
    <message>
        <source>Paused: nothing is recorded from %s</source>
        <extracomment>Tooltip and screen readers&apos; value of the level meter while a recording is paused: %s is the input of the take.</extracomment>
        <translation>En pause : rien n’est enregistré depuis %s</translation>
    </message>
    <message>
        <source>%s of %s</source>
        <extracomment>Screen readers&apos; value of the position slider: the thumb&apos;s place, then the length (both hh:mm:ss).</extracomment>
        <translation>%s sur %s</translation>
    </message>
    <message>
        <source>Sound of %s</source>
        <extracomment>Screen readers&apos; description of the sound drawn in the position slider: %s is its length (hh:mm:ss).</extracomment>
        <translation>Son de %s</translation>
    </message>
    <message>
        <source>, silent from %s to %s</source>
        <extracomment>Added to the slider&apos;s description for a silent stretch: its start and end (hh:mm:ss).</extracomment>
        <translation>, silence de %s à %s</translation>
    </message>
    <message>
        <source>, clips at %s</source>
        <extracomment>Added to the slider&apos;s description for a place where the sound clips (hh:mm:ss).</extracomment>
        <translation>, saturé à %s</translation>
    </message>
    <message>
        <source>, still being read (%lu%%)</source>
        <extracomment>Added to the slider&apos;s description while a file is still being read: %lu%% is the share read.</extracomment>
        <translation>, lecture en cours (%lu%%)</translation>
    </message>
    <message>
        <source>The recording is silent: nothing louder than -60 dB reached %s.
Check that the right input is chosen (Settings &gt; Input) and not muted (Settings &gt; Audio Properties).</source>
        <extracomment>Shown at Stop: %s is the input the take listened to. The menu items in brackets: use their translations.</extracomment>
        <translation>L’enregistrement est silencieux : rien de plus fort que -60 dB n’a atteint l’entrée (%s).
Vérifiez que la bonne entrée est choisie (Paramètres &gt; Entrée) et qu’elle n’est pas coupée (Paramètres &gt; Propriétés audio).</translation>
    </message>
    <message>
        <source>%lu Hz</source>
        <extracomment>Entry added to the Sampling rate list for an opened file's own rate: %lu is the rate (48000).</extracomment>
        <translation>%lu Hz</translation>
    </message>
    <message>
        <source>%u bits</source>
        <extracomment>Entry added to the Bit resolution list for an opened file's own sample width: %u is the width (24).</extracomment>
        <translation>%u bits</translation>
    </message>
    <message>
        <source>%u bits float</source>
        <extracomment>Entry added to the Bit resolution list for floating-point samples: %u is the width (32 or 64).</extracomment>
        <translation>%u bits flottant</translation>
    </message>
    <message>
        <source>%u channels</source>
        <extracomment>Entry added to the Number of channels list: %u is a count other than one or two (6).</extracomment>
        <translation>%u canaux</translation>
    </message>
    <message>
        <source>Sound cannot be recorded in %s, %s, %s here: this recording is made in %s, %s, %s.</source>
        <extracomment>Shown before recording: the first three %s are the chosen rate, bits and channels (&quot;384000 Hz&quot;, &quot;64 bits float&quot;, &quot;Stereo&quot;), the last three those recorded in.</extracomment>
        <translation>Impossible d’enregistrer en %s, %s, %s ici : cet enregistrement est fait en %s, %s, %s.</translation>
    </message>
    <message>
        <source>   Saving... %u%%</source>
        <extracomment>The status line while a file is encoded and saved. %u is how far it is, in percent; %% is a percent sign. Keep the three spaces that begin it.</extracomment>
        <translation>   Sauvegarde... %u%%</translation>
    </message>
    <message>
        <source>   Save stopped: nothing was written</source>
        <extracomment>The status line after the user stopped a save (Stop or Esc); the recording is kept. Keep the three spaces that begin it.</extracomment>
        <translation>   Sauvegarde arrêtée : rien n’a été écrit</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>Error</source>
        <extracomment>Title of a message box that has none of its own.</extracomment>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Save As</source>
        <extracomment>Title of the file dialog for saving.</extracomment>
        <translation>Sauvegarder sous</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>Title of the file dialog for opening.</extracomment>
        <translation>Ouvrir</translation>
    </message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <extracomment>The file dialog&apos;s Type column, for a folder.</extracomment>
        <translation>Dossier</translation>
    </message>
</context>
<context>
    <name>Desktop entry</name>
    <message>
        <source>Sound Recorder</source>
        <extracomment>The launcher&apos;s generic name (GenericName).</extracomment>
        <translation>Enregistreur de son</translation>
    </message>
    <message>
        <source>Record sound, play it back and save it as a WAV file</source>
        <extracomment>The launcher&apos;s tooltip (Comment).</extracomment>
        <translation>Enregistrer du son, le réécouter et le sauvegarder en fichier WAV</translation>
    </message>
    <message>
        <source>record;recorder;audio;sound;microphone;wav;</source>
        <extracomment>Search words for the launcher, each ending in a semicolon. Add your language&apos;s words; keep wav.</extracomment>
        <translation>enregistrer;enregistreur;audio;son;microphone;micro;wav;</translation>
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
        <translation>Enregistrer du son et le sauvegarder en fichier WAV</translation>
    </message>
    <message>
        <source>Miravell is a small sound recorder in one window. Choose a format, record from the default input while the recorded time grows, stop, play the recording back with pause and resume, follow the position on a slider, and save it as a WAV file.</source>
        <extracomment>Software centre: description.</extracomment>
        <translation>Miravell est un petit enregistreur de son en une seule fenêtre. Choisissez un format, enregistrez depuis l’entrée par défaut pendant que la durée enregistrée augmente, arrêtez, réécoutez l’enregistrement avec pause et reprise, suivez la position sur un curseur et sauvegardez-le en fichier WAV.</translation>
    </message>
    <message>
        <source>Rates from 6000 to 44100 Hz, mono or stereo, 8 or 16 bits</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>Fréquences de 6000 à 44 100 Hz, mono ou stéréo, 8 ou 16 bits</translation>
    </message>
    <message>
        <source>Opens an existing WAV file to show its format and length and to play it</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>Ouvre un fichier WAV existant pour afficher son format et sa durée et pour le lire</translation>
    </message>
    <message>
        <source>Recordings stream to disk as they run, so a long take needs little memory</source>
        <extracomment>Software centre: a point of the description&apos;s list.</extracomment>
        <translation>Les enregistrements sont écrits sur le disque au fil de l’eau, si bien qu’une longue prise demande peu de mémoire</translation>
    </message>
    <message>
        <source>The recorder window after a recording</source>
        <extracomment>Software centre: caption of the screenshot.</extracomment>
        <translation>La fenêtre de l’enregistreur après un enregistrement</translation>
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
        <translation>Erreur inconnue du périphérique audio %u.</translation>
    </message>
    <message>
        <source>No sound device is open.</source>
        <translation>Aucun périphérique audio n’est ouvert.</translation>
    </message>
    <message>
        <source>The sound device does not know that command.</source>
        <translation>Le périphérique audio ne connaît pas cette commande.</translation>
    </message>
    <message>
        <source>There is no sound device of that type.</source>
        <translation>Il n’existe pas de périphérique audio de ce type.</translation>
    </message>
    <message>
        <source>The command to the sound device is missing a value it needs.</source>
        <translation>Il manque à la commande envoyée au périphérique audio une valeur nécessaire.</translation>
    </message>
    <message>
        <source>The sound device cannot carry out that command.</source>
        <translation>Le périphérique audio ne peut pas exécuter cette commande.</translation>
    </message>
    <message>
        <source>The command to the sound device has options that do not go together.</source>
        <translation>La commande envoyée au périphérique audio contient des options incompatibles.</translation>
    </message>
    <message>
        <source>The position is outside the sound.</source>
        <translation>La position est en dehors du son.</translation>
    </message>
    <message>
        <source>The sound device cannot do that while it is recording or playing.</source>
        <translation>Le périphérique audio ne peut pas faire cela pendant un enregistrement ou une lecture.</translation>
    </message>
    <message>
        <source>There is not enough memory for the sound device.</source>
        <translation>La mémoire est insuffisante pour le périphérique audio.</translation>
    </message>
    <message>
        <source>The file was not found.</source>
        <translation>Le fichier est introuvable.</translation>
    </message>
    <message>
        <source>That name is a folder, not a file.</source>
        <translation>Ce nom désigne un dossier, pas un fichier.</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>Le fichier n’a pas pu être lu.</translation>
    </message>
    <message>
        <source>The file is not a WAV file, or its header is damaged.</source>
        <translation>Le fichier n’est pas un fichier WAV, ou son en-tête est endommagé.</translation>
    </message>
    <message>
        <source>The WAV file holds sound in a format that cannot be played.</source>
        <translation>Le fichier WAV contient du son dans un format qui ne peut pas être lu.</translation>
    </message>
    <message>
        <source>The file could not be written: check that the folder exists and that you may write there.</source>
        <translation>Le fichier n’a pas pu être écrit : vérifiez que le dossier existe et que vous pouvez y écrire.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Le disque est plein.</translation>
    </message>
    <message>
        <source>The recording could not be kept: the take folder is missing, full or not writable.</source>
        <translation>L’enregistrement n’a pas pu être conservé : le dossier des enregistrements est absent, plein ou non accessible en écriture.</translation>
    </message>
    <message>
        <source>There is no sound input to record from.</source>
        <translation>Il n’y a aucune entrée audio depuis laquelle enregistrer.</translation>
    </message>
    <message>
        <source>There is no sound output to play on.</source>
        <translation>Il n’y a aucune sortie audio sur laquelle lire.</translation>
    </message>
    <message>
        <source>The sound device cannot record in that format.</source>
        <translation>Le périphérique audio ne peut pas enregistrer dans ce format.</translation>
    </message>
    <message>
        <source>The sound device stopped working.</source>
        <translation>Le périphérique audio a cessé de fonctionner.</translation>
    </message>
    <message>
        <source>There is no sound to play.</source>
        <translation>Il n’y a aucun son à lire.</translation>
    </message>
    <message>
        <source>The sound device counts time only in milliseconds.</source>
        <translation>Le périphérique audio ne compte le temps qu’en millisecondes.</translation>
    </message>
    <message>
        <source>The sound device cannot report that value.</source>
        <translation>Le périphérique audio ne peut pas indiquer cette valeur.</translation>
    </message>
    <message>
        <source>The format cannot change while the sound device holds sound in another format.</source>
        <translation>Le format ne peut pas changer tant que le périphérique audio contient du son dans un autre format.</translation>
    </message>
    <message>
        <source>That name is a device, a pipe or a socket, not a file: choose another name.</source>
        <translation>Ce nom désigne un périphérique, un tube ou une socket, pas un fichier : choisissez un autre nom.</translation>
    </message>
    <message>
        <source>The file is read-only, or you may not change it: it was left as it was.</source>
        <translation>Le fichier est en lecture seule, ou vous ne pouvez pas le modifier : il a été laissé tel quel.</translation>
    </message>
    <message>
        <source>The recording could not start: no folder could keep it.</source>
        <extracomment>Followed by one line per folder tried: the folder, then why it refused.</extracomment>
        <translation>L’enregistrement n’a pas pu commencer : aucun dossier ne pouvait le conserver.</translation>
    </message>
    <message>
        <source>The sound output cannot play sound at so low a sampling rate.</source>
        <translation>La sortie audio ne peut pas lire du son à une fréquence d’échantillonnage aussi basse.</translation>
    </message>
    <message>
        <source>The sound device&apos;s answer does not fit in the space given for it.</source>
        <translation>La réponse du périphérique audio ne tient pas dans l’espace prévu.</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>Le nom du fichier est trop long.</translation>
    </message>
    <message>
        <source>You do not have permission to write there.</source>
        <translation>Vous n’avez pas le droit d’écrire à cet endroit.</translation>
    </message>
    <message>
        <source>The disk there is read-only.</source>
        <translation>Le disque à cet endroit est en lecture seule.</translation>
    </message>
    <message>
        <source>A part of the path is a file, not a folder.</source>
        <translation>Une partie du chemin est un fichier, pas un dossier.</translation>
    </message>
    <message>
        <source>The folder does not exist.</source>
        <translation>Le dossier n’existe pas.</translation>
    </message>
    <message>
        <source>Your disk quota is used up.</source>
        <translation>Votre quota de disque est épuisé.</translation>
    </message>
    <message>
        <source>A file of that name already exists: it was left as it was.</source>
        <translation>Un fichier de ce nom existe déjà : il a été laissé tel quel.</translation>
    </message>
    <message>
        <source>The file belongs to another user, and its folder lets only a file&apos;s owner replace it: it was left as it was.</source>
        <translation>Le fichier appartient à un autre utilisateur et son dossier ne permet qu’au propriétaire d’un fichier de le remplacer : il a été laissé tel quel.</translation>
    </message>
    <message>
        <source>The disk reported an error while writing: what was written is not safely kept.</source>
        <translation>Le disque a signalé une erreur pendant l’écriture : ce qui a été écrit n’est pas conservé de façon sûre.</translation>
    </message>
    <message>
        <source>It is a link or another user&apos;s folder.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>C’est un lien ou le dossier d’un autre utilisateur.</translation>
    </message>
    <message>
        <source>It is another user&apos;s folder.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>C’est le dossier d’un autre utilisateur.</translation>
    </message>
    <message>
        <source>Others may write there.</source>
        <extracomment>Why a take folder was refused, after the folder&apos;s name.</extracomment>
        <translation>D’autres peuvent y écrire.</translation>
    </message>
    <message>
        <source>The sound could not be encoded in the format the file name asks for.</source>
        <extracomment>A save&apos;s codec (FLAC, Vorbis, Opus or MP3, chosen by the file name&apos;s extension) refused the sound; the codec&apos;s own words may follow.</extracomment>
        <translation>Le son n’a pas pu être encodé dans le format que demande le nom du fichier.</translation>
    </message>
    <message>
        <source>The save was stopped: no file was written, and the sound is kept.</source>
        <extracomment>The user stopped a save (Stop or Esc).</extracomment>
        <translation>La sauvegarde a été arrêtée : aucun fichier n’a été écrit, et le son est conservé.</translation>
    </message>
</context>
</TS>
