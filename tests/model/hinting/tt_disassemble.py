# Disassembles TrueType instruction streams with fontTools, one file each:
# prints "OK <instructions and values, space-separated, without fontTools'
# comments>" or "ERROR <reason>" per file.
import sys

from fontTools.ttLib.tables.ttProgram import Program

for path in sys.argv[1:]:
    with open(path, "rb") as f:
        data = f.read()
    try:
        program = Program()
        program.fromBytecode(data)
        assembly = program.getAssembly()
        print("OK " + " ".join(line.split("\t")[0].strip() for line in assembly))
    except Exception as e:  # any failure is the answer
        print("ERROR " + repr(e).replace("\n", " "))
