#!/usr/bin/env bash
# mothscan driven in tmux. Every run's output is recorded as the terminal received it; the
# screen after each phase is then rebuilt by replaying the recording up to that point into a
# fresh tmux pane, so no screen depends on catching a short pause in time. Runs: the whole
# script with and without "/nomoth", a Ctrl-C, a SIGTERM and a hang-up during the sweep, runs
# without a sound device and with a null one, and one on a code page 866 locale.
# Usage: mothscan.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
bin=$build/mothscan/mothscan
wavtones=$build/tests/wavtones
tmp=$(mktemp -d)
export HOME=$tmp/home LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$HOME"
unset TMUX QX_TIME_SCALE QX_SPEAKER_WAV

tm() { tmux -u -f /dev/null -S "$tmp/sock" "$@"; }
# A run still going when the script ends is asked to end before its terminal goes (a hang-up
# under a program that is already exiting can leave it spinning), and killed if it stays.
running() {  # the recorded process ids that are still this mothscan
  local f pid
  for f in "$tmp"/*/pid; do
    [[ -s $f ]] || continue
    pid=$(cat "$f")
    [[ $(tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline") == *"$bin"* ]] && echo "$pid"
  done
  return 0
}
cleanup() {
  local pids end
  pids=$(running)
  if [[ -n $pids ]]; then
    kill -TERM $pids 2>/dev/null || true
    end=$((SECONDS + 20))
    while [[ -n $(running) ]] && ((SECONDS < end)); do sleep 0.1; done
  fi
  tm kill-server 2>/dev/null || true
  pids=$(running)
  [[ -z $pids ]] || kill -KILL $pids 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Everything waits for a condition, never for a fixed time; this is only the give-up point.
deadline=120
wait_until() {
  local end=$((SECONDS + deadline))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.02
  done
}

# start NAME ENV ARGS...: mothscan with the environment assignments ENV in its own 80x25
# session. It starts only once its output is being recorded to $tmp/NAME/stream; its pid goes
# to pid, its exit status to status, its stderr to stderr (all in $tmp/NAME).
start() {
  local name=$1 env=$2 dir=$tmp/$1
  shift 2
  mkdir -p "$dir"
  {
    echo 'trap : INT'  # the wrapper outlives a Ctrl-C to report the status
    printf 'tmux -S %q wait-for go-%s\n' "$tmp/sock" "$name"
    # (the braces keep the wrapper's own "Terminated" report off the screen)
    printf '{ bash -c '\''echo $$ > pid; exec "$@" 2> stderr'\'' - env %s %q' "$env" "$bin"
    printf ' %q' "$@"
    echo '; } 2> /dev/null'
    echo 'echo $? > status.new && mv status.new status'
    echo 'exec sleep 100000'
  } > "$dir/run"
  tm new-session -d -s "$name" -x 80 -y 25 -c "$dir" "bash $dir/run"
  tm pipe-pane -t "$name" "cat > $dir/stream"
  tm wait-for -S "go-$name"
}

screen() { tm capture-pane -p -t "$1"; }
screen_is() { [[ "$(screen "$1")" == "$2" ]]; }
screen_has() { [[ "$(screen "$1")" == *"$2"* ]]; }
cursor_shown() { [[ "$(tm display -p -t "$1" '#{cursor_flag}')" == 1 ]]; }
has_status() { [[ -f $tmp/$1/status ]]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
# The recording is complete when its last bytes, the cursor shown again, have arrived.
stream_ends_shown() { [[ "$(tail -c 6 "$tmp/$1/stream" 2>/dev/null)" == $'\e[?25h' ]]; }

expect_screen() {  # expect_screen WHAT WANT GOT
  [[ "$3" == "$2" ]] && return 0
  echo "screen $1 differs (- wanted, + shown):" >&2
  diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2 || true
  exit 1
}

# What a fresh 80x25 terminal shows after the first BYTES bytes of FILE.
replayed=0
replay() {
  local file=$1 bytes=$2 name=replay$replayed
  replayed=$((replayed + 1))
  head -c "$bytes" "$file" > "$tmp/$name"
  tm new-session -d -s "$name" -x 80 -y 25 \
    "cat $tmp/$name; printf '\\033]2;replayed\\007'; exec sleep 100000"
  wait_until title_is "$name" replayed || fail "replay $name did not finish"
  REPLAY_SCREEN=$(screen "$name")
  tm kill-session -t "$name"
}
title_is() { [[ "$(tm display -p -t "$1" '#{pane_title}')" == "$2" ]]; }

# Byte offsets in FILE where the bytes BYTES begin (or end, with "end"), one a line.
offsets() {
  local file=$1 bytes=$2 shift_by=0
  [[ ${3:-} == end ]] && shift_by=$(printf '%s' "$bytes" | wc -c)
  LC_ALL=C grep -obaF -e "$bytes" "$file" | cut -d: -f1 | while read -r o; do
    echo $((o + shift_by))
  done
}

# --- the texts ---------------------------------------------------------------------------

banner='╔══════════════════════════════════╗
║      А О "Н А Ф Т А Л И Н"       ║          Если вы хотите,
║        Антивирус   7C8h          ║    чтобы все люди проклинали
║  (C) АО "Нафталин", 1994-1995    ║   Вас, Вашу рекламу и все, что
║  Автор: Кузьма Нафталинов        ║ Вы производите обращайтесь к нам
║  г. Шкафогорск, тел. 000-00-00   ║       и Вы не пожалеете !!
║  Тел./факс (000) 000-00-01       ║          Тел. 000-00-03
║  BBS (000) 000-00-02, 22:00-7:00 ║
║  E-mail: moth@naftalin.example   ║ Ключ /nomoth - отключение рекламы.
║     Don'"'"'t worry, be happy !      ║
╚══════════════════════════════════╝'

story=(
  'Черт возьми, опять заразу подцепил..'
  'Ага, я его знаю. Щас отцепим...'
  'Во прицепился гад ! Щас откусим...'
  'Наконец-то отодрал.'
  'А где моя реклама ???'
  'Черт с ней, займемся вирусами.'
  'В памяти вирусов нет !'
  'На диске вирусов тоже нет !!'
  'А кто же ко мне прицепился ???'
  'Вирус в BIOS !!!!'
)

intro='Пошла реклама !
Кадр 23, дубль 1
Мотор !!'

advert='

      Допустим Вы решили архивировать крупную партию программ


               Запустите архиватор ARKLO и все !!!
                 Завтра он закончит архивацию.


                           ТелеЛавка !'

sentence='    За попытку избавиться от рекламы
 приговариваю к ее повторному просмотру !!'

sign_off='Вариации на тему Mothscanа. 1.0
(C) 1995, Кружок любителей нафталина'

# "Удаляем  " with n dots already turned into shade blocks, then LETTER, then dots.
deleting() {
  local n=$1 letter=$2 line='Удаляем  ' i
  for ((i = 0; i < n; i++)); do line+='░'; done
  line+=$letter
  for ((i = n + ${#letter}; i < 13; i++)); do line+='.'; done
  printf '%s' "$line"
}

# The screens of a run, each as it stands in the pause before the next erase, clear screen or
# deletion step, in the order they come.
phases() {
  local repeat=$1 line n
  PHASES=()
  for line in "${story[@]}"; do PHASES+=("$banner"$'\n'"$line"); done
  for ((n = 0; n < 13; n++)); do
    PHASES+=("$banner"$'\n'"$(deleting "$n" V)")
    PHASES+=("$banner"$'\n'"$(deleting $((n + 1)) '')")
  done
  PHASES+=("$banner"$'\n'"$(deleting 13 '')")
  PHASES+=("$banner"$'\n''Странно, не удаляется.....')
  PHASES+=("$banner"$'\n''BIOS, где-то я уже это слышал...')
  PHASES+=("$banner"$'\n''Эврика !!! Вспомнил, это же ПЗУ.')
  PHASES+=("$banner"$'\n''Выключите компьютер.
Смените микросхему с BIOS.
И загрузитесь с СИСТЕМНОЙ дискеты !')
  PHASES+=("$intro" "$advert")
  ((repeat)) && PHASES+=("$sentence" "$intro" "$advert")
  PHASES+=("$sign_off")
}

erase=$'\r'"$(printf '%36s' '')"$'\r'
clear=$'\e[H\e[2J'

# check_phases NAME REPEAT: the recorded run shows every phase's screen, in order.
check_phases() {
  local name=$1 stream=$tmp/$1/stream cuts i
  phases "$2"
  mapfile -t cuts < <({
    offsets "$stream" "$erase"
    offsets "$stream" "$clear"
    offsets "$stream" $'\bV' end
    offsets "$stream" $'\b░' end
    stat -c %s "$stream"
  } | sort -n)
  ((${#cuts[@]} == ${#PHASES[@]})) ||
    fail "$name: ${#cuts[@]} phases recorded, ${#PHASES[@]} expected"
  for i in "${!cuts[@]}"; do
    replay "$stream" "${cuts[i]}"
    expect_screen "$name phase $i" "${PHASES[i]}" "$REPLAY_SCREEN"
  done
}

# --- the whole script, with and without /nomoth -------------------------------------------

start plain "QX_TIME_SCALE=0.01 QX_SPEAKER_WAV=$tmp/plain.wav"
start nomoth "QX_TIME_SCALE=0.01 QX_SPEAKER_WAV=$tmp/nomoth.wav" /nomoth

for run in plain nomoth; do
  wait_until has_status $run || fail "$run did not end"
  [[ $(cat "$tmp/$run/status") == 0 ]] || fail "$run: exit status $(cat "$tmp/$run/status")"
  [[ ! -s $tmp/$run/stderr ]] || fail "$run wrote to stderr: $(cat "$tmp/$run/stderr")"
  wait_until screen_is $run "$sign_off" || expect_screen "$run final" "$sign_off" "$(screen $run)"
  wait_until cursor_shown $run || fail "$run: cursor left hidden"
  wait_until stream_ends_shown $run || fail "$run: recording incomplete"
done
check_phases plain 0
check_phases nomoth 1
ads() { offsets "$tmp/$1/stream" 'Пошла реклама !' | wc -l; }
[[ $(ads plain) == 1 && $(ads nomoth) == 2 ]] || fail "advertisement shown $(ads plain) / $(ads nomoth) times"

# The sweep as recorded at nominal time: up from 300, down from 400, 301 held through the
# half-second pause, then silence through the rest of the script.
sweep() {
  local hz
  for ((hz = 300; hz <= 399; hz++)); do echo "$hz 20"; done
  for ((hz = 400; hz >= 302; hz--)); do echo "$hz 20"; done
  echo "301 520"
}
for run in plain:54020 nomoth:65020; do
  want=$(sweep; echo "0 ${run#*:}")
  got=$("$wavtones" "$tmp/${run%:*}.wav") || fail "${run%:*}.wav unreadable"
  [[ "$got" == "$want" ]] || {
    diff <(echo "$want") <(echo "$got") >&2 || true
    fail "${run%:*}: recorded tones"
  }
done

# --- interrupted during the sweep (slowed down so the sweep cannot end first) ---------------

# check_cut_sweep FILE LAST: FILE (with a valid header) holds the rising sweep from 300 Hz,
# every tone 20 ms up to the interrupted one, then LAST more tones, kept in CUT_TAIL. The
# interrupted tone may be too short to tell (under two half cycles): then the one before it
# carries its few milliseconds. (The break comes once the sweep is under way, so that there
# is a tone before it.)
check_cut_sweep() {
  local list tones hz=300 i n
  list=$("$wavtones" "$1") || fail "$1 unreadable"
  mapfile -t tones <<< "$list"
  n=$((${#tones[@]} - $2))
  ((n >= 1)) || fail "$1: no sweep recorded"
  for ((i = 0; i < n; i++, hz++)); do
    if ((i < n - 1)); then
      [[ ${tones[i]} == "$hz 20" ]] || fail "$1: tone $i is '${tones[i]}', not '$hz 20'"
    else
      [[ ${tones[i]} =~ ^$hz\ ([0-9]+)$ ]] && ((BASH_REMATCH[1] <= 27)) ||
        fail "$1: interrupted tone '${tones[i]}'"
    fi
  done
  CUT_TAIL=("${tones[@]:n}")
}

# The recording grows at nominal time (16000 samples of 2 bytes a second): once it holds a
# tenth of a second the sweep is under way, with more than four seconds of it to go.
sweep_going() { (($(stat -c %s "$1" 2>/dev/null || echo 0) > 44 + 3200)); }

start break "QX_TIME_SCALE=2 QX_SPEAKER_WAV=$tmp/break.wav"
wait_until sweep_going "$tmp/break.wav" || fail "break: no sweep"
screen_has break '╚' || fail "break: no banner"
tm send-keys -t break C-c
wait_until has_status break || fail "break: did not end"
[[ $(cat "$tmp/break/status") == 1 ]] || fail "break: exit status $(cat "$tmp/break/status")"
want="$banner

*** Ты что ненормальный, так завершаешь ! ***


$sign_off"
wait_until screen_is break "$want" || expect_screen "after Ctrl-C" "$want" "$(screen break)"
wait_until cursor_shown break || fail "break: cursor left hidden"
# On the terminal itself: each box line holds 34 columns between its bars.
mapfile -t rows <<< "$(screen break)"
for ((i = 1; i <= 9; i++)); do
  [[ ${rows[i]:0:1} == '║' && ${rows[i]:35:1} == '║' && ${rows[i]:1:34} != *'║'* ]] ||
    fail "banner row $i is not 34 columns between its bars: '${rows[i]}'"
done
# The handler's 50 Hz for half a second is the last sound, and it ends with the file.
check_cut_sweep "$tmp/break.wav" 1
[[ ${CUT_TAIL[*]} == "50 500" ]] || fail "break: recording ends with '${CUT_TAIL[*]}'"

start term "QX_TIME_SCALE=2 QX_SPEAKER_WAV=$tmp/term.wav"
wait_until sweep_going "$tmp/term.wav" || fail "term: no sweep"
kill -TERM "$(cat "$tmp/term/pid")"
wait_until has_status term || fail "term: did not end"
[[ $(cat "$tmp/term/status") == 143 ]] || fail "term: exit status $(cat "$tmp/term/status")"
wait_until cursor_shown term || fail "term: cursor left hidden"
wait_until screen_is term "$banner" || expect_screen "after SIGTERM" "$banner" "$(screen term)"
check_cut_sweep "$tmp/term.wav" 0

start hangup "QX_TIME_SCALE=2 QX_SPEAKER_WAV=$tmp/hangup.wav"
wait_until sweep_going "$tmp/hangup.wav" || fail "hangup: no sweep"
pid=$(cat "$tmp/hangup/pid")
tm kill-session -t hangup
wait_until gone "$pid" || fail "hangup: still running after its terminal closed"
check_cut_sweep "$tmp/hangup.wav" 0

# --- the sound card: none at all, and one that swallows what it gets -----------------------

: > "$tmp/no-device.conf"
echo 'pcm.!default { type null }' > "$tmp/null-device.conf"
for run in no null; do
  start $run-device "QX_TIME_SCALE=0.01 ALSA_CONFIG_PATH=$tmp/$run-device.conf"
done
for run in no-device null-device; do
  wait_until has_status $run || fail "$run: did not end"
  [[ $(cat "$tmp/$run/status") == 0 ]] || fail "$run: exit status $(cat "$tmp/$run/status")"
  [[ ! -s $tmp/$run/stderr ]] || fail "$run wrote to stderr: $(cat "$tmp/$run/stderr")"
  wait_until screen_is $run "$sign_off" || expect_screen "$run final" "$sign_off" "$(screen $run)"
done

# --- a code page 866 terminal gets the bytes unconverted (here redirected: text only) -----

LANG=ru_RU.CP866 LC_ALL= QX_TIME_SCALE=0.001 QX_SPEAKER_WAV=$tmp/cp866.wav "$bin" > "$tmp/cp866.out"
want=$(printf '%s\n' "$sign_off" | iconv -f UTF-8 -t CP866)
[[ "$(tail -n 2 "$tmp/cp866.out")" == "$want" ]] || fail "cp866: sign-off not in code page 866"
LC_ALL=C grep -qaF "$(printf '%s' "${story[9]}" | iconv -f UTF-8 -t CP866)" "$tmp/cp866.out" ||
  fail "cp866: story not in code page 866"
LC_ALL=C grep -qaF $'\e' "$tmp/cp866.out" && fail "redirected output holds terminal controls"

echo "mothscan e2e: all good"
