# Disassembles TrueType instruction streams with fontTools, one file each:
# prints "OK <instructions, space-separated>" or "ERROR <reason>" per file.
import sys

from fontTools.ttLib.tables.ttProgram import Program

for path in sys.argv[1:]:
    with open(path, "rb") as f:
        data = f.read()
    try:
        program = Program()
        program.fromBytecode(data)
        assembly = program.getAssembly()
        print("OK " + " ".join(line.strip() for line in assembly))
    except Exception as e:  # any failure is the answer
        print("ERROR " + repr(e).replace("\n", " "))
