# The loops of bench_actions, written the natural Tcl way (inside procs, so
# that Tcl compiles them). Prints milliseconds per loop.
proc counter {} {
  set i 0
  while {$i < 1000000} { set i [expr {$i + 1}] }
  return $i
}
proc strings {} {
  set n 0
  set s ""
  while {$n < 100000} {
    set s "${s}ab"
    if {$s eq "ab"} { set first yes }
    set n [expr {$n + 1}]
  }
  return $first
}
proc arrays {} {
  for {set i 1} {$i <= 100000} {incr i} { set Item($i) $i }
  set sum 0
  for {set i 1} {$i <= 100000} {incr i} { set sum [expr {$sum + $Item($i)}] }
  return $sum
}
# Optional argument: the one loop to run (to time it with the shell's time).
set which {counter strings arrays}
if {$argc > 0} { set which $argv }
foreach p $which {
  set best {}
  for {set k 0} {$k < 3} {incr k} {
    set t [lindex [time $p 1] 0]
    if {$best eq {} || $t < $best} { set best $t }
  }
  puts [format "%-10s %8.1f ms" $p [expr {$best / 1000.0}]]
}
