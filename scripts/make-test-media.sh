#!/usr/bin/env bash
# Generates the media files the tests play: short tones (sox), a tiny MIDI
# file and a ten-second video (GStreamer). Usage: make-test-media.sh DIR
set -euo pipefail
out=${1:?folder}
mkdir -p "$out"
sox -n -r 44100 -b 16 -c 1 "$out/tone.wav" synth 0.3 sine 440 vol 0.5
sox -n -r 44100 -b 16 -c 1 "$out/long.wav" synth 1.0 sine 660 vol 0.5
sox -n -r 44100 -b 16 -c 1 "$out/beep.mp3" synth 0.5 sine 880 vol 0.5 2>/dev/null ||
  cp "$out/tone.wav" "$out/beep.mp3"
: > "$out/empty.wav"
head -c 30 "$out/tone.wav" > "$out/truncated.wav"
echo "not a sound" > "$out/text.wav"
# One note of a piano, half a second: header, one track.
printf 'MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\x0d\0\x90\x3c\x64\x60\x80\x3c\0\0\xff\x2f\0' > "$out/note.mid"
gst-launch-1.0 -q videotestsrc pattern=ball num-buffers=250 ! video/x-raw,width=160,height=120,framerate=25/1 \
  ! jpegenc ! avimux ! filesink location="$out/clip.avi"
